#pragma once
// Temporary entities in full decoding: every type the game defines decodes,
// those without a class of their own through a table of wire layouts.

#include "messages/full/FullLayout.h"
#include "messages/full/FullMessage.h"
#include "messages/plain/TempEntities.h"

#include <cstdint>
#include <vector>

namespace orvalin {

// An event of a type that has no class of its own: its fields by layout.
class THLDemoFullTempEntityEvent : public THLDemoTempEntityEvent {
public:
    THLDemoFullTempEntityEvent(const char* typeName, TWireLayout layout)
        : TypeName(typeName), Layout(layout) {}

    const char* TypeName; // the game's name without its TE_ prefix, e.g. "EXPLOSION"
    TWireLayout Layout;
    std::vector<TWireValue> Values;

    const TWireValue* Value(std::string_view key) const { return FindWireValue(Layout, Values, key); }
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// TEXTMESSAGE whose effect time is on the wire only for effect 2.
class THLDemoFullTempEntityEvent_TEXTMESSAGE : public THLDemoTempEntityEvent_TEXTMESSAGE {
public:
    void ReadFromStream(TStream& stream) override;
};

// The event of a type for full decoding, EventType set; nullptr for a type
// the game does not define (32 to 98, 128 and above).
std::unique_ptr<THLDemoTempEntityEvent> CreateFullTempEntityEvent(uint8_t type);

// temp_entity: a type the game does not define cannot be placed.
class THLDemoFullTempEntity : public THLDemoServerMessage_23 {
public:
    using THLDemoServerMessage_23::THLDemoServerMessage_23;
    void ReadFull(TFullReadContext& context);
};

} // namespace orvalin
