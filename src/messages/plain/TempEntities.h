#pragma once
// The temporary-entity message (id 23): one type byte, then a layout chosen
// by the type. Seven types have an event class; a type of 128 or more is a
// message of one byte with no event; any other type fails the reading.

#include "demo/FieldVisitor.h"
#include "messages/plain/EngineMessages.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace orvalin {

class THLDemoTempEntityEvent {
public:
    uint8_t EventType = 0;

    virtual ~THLDemoTempEntityEvent() = default;
    // Decodes the fields from a stream that stands right after the type byte.
    // A class without a decoder of its own fails with EDemoReadError.
    virtual void ReadFromStream(TStream& stream);
    // Lists the fields (eventType included).
    virtual void VisitFields(TFieldVisitor& visitor) const;
};

// Type 0: 24 bytes.
class THLDemoTempEntityEvent_BEAMPOINTS : public THLDemoTempEntityEvent {
public:
    std::array<int16_t, 3> Start{};
    std::array<int16_t, 3> End{};
    int16_t SpriteIndex = 0;
    uint8_t StartFrame = 0;
    uint8_t FrameRate = 0;
    uint8_t Life = 0;
    uint8_t Width = 0;
    uint8_t Noise = 0;
    std::array<uint8_t, 3> Color{};
    uint8_t Brightness = 0;
    uint8_t ScrollSpeed = 0;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// Type 1: 20 bytes.
class THLDemoTempEntityEvent_BEAMENTPOINT : public THLDemoTempEntityEvent {
public:
    uint16_t StartEntity = 0;
    std::array<int16_t, 3> End{};
    int16_t SpriteIndex = 0;
    uint8_t StartFrame = 0;
    uint8_t FrameRate = 0;
    uint8_t Life = 0;
    uint8_t Width = 0;
    uint8_t Noise = 0;
    std::array<uint8_t, 3> Color{};
    uint8_t Brightness = 0;
    uint8_t ScrollSpeed = 0;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// Type 8: 16 bytes.
class THLDemoTempEntityEvent_BEAMENTS : public THLDemoTempEntityEvent {
public:
    uint16_t StartEntity = 0;
    uint16_t EndEntity = 0;
    int16_t SpriteIndex = 0;
    uint8_t StartFrame = 0;
    uint8_t FrameRate = 0;
    uint8_t Life = 0;
    uint8_t Width = 0;
    uint8_t Noise = 0;
    std::array<uint8_t, 3> Color{};
    uint8_t Brightness = 0;
    uint8_t ScrollSpeed = 0;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// Type 13: 10 bytes, 12 when EntityIndex is above 0.
class THLDemoTempEntityEvent_BSPDECAL : public THLDemoTempEntityEvent {
public:
    std::array<int16_t, 3> Position{};
    int16_t TextureIndex = 0;
    int16_t EntityIndex = 0;
    int16_t ModelIndex = 0;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// Type 117: known by name, but without a decoder; reading it fails.
class THLDemoTempEntityEvent_WORLDDECALHIGH : public THLDemoTempEntityEvent {};

// Type 29: 22 bytes and a text.
class THLDemoTempEntityEvent_TEXTMESSAGE : public THLDemoTempEntityEvent {
public:
    uint8_t Channel = 0;
    int16_t X = 0;
    int16_t Y = 0;
    uint8_t Effect = 0;
    std::array<uint8_t, 4> Color1{};
    std::array<uint8_t, 4> Color2{};
    uint16_t FadeIn = 0;
    uint16_t FadeOut = 0;
    uint16_t HoldTime = 0;
    uint16_t FxTime = 0; // read whatever Effect holds
    std::string Text;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// Type 124: 7 bytes.
class THLDemoTempEntityEvent_PLAYERATTACHMENT : public THLDemoTempEntityEvent {
public:
    uint8_t EntityIndex = 0;
    int16_t VerticalOffset = 0;
    int16_t ModelIndex = 0;
    int16_t Life = 0;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// A new zero-filled event of the class the type selects (EventType set), or
// nullptr for a type no class covers.
std::unique_ptr<THLDemoTempEntityEvent> CreateTempEntityEvent(uint8_t type);

// temp_entity. Decoded by ReadTempEntity, not ReadFromStream.
class THLDemoServerMessage_23 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    std::unique_ptr<THLDemoTempEntityEvent> Event; // none for types of 128 or more
    uint8_t EntityType = 0;

    // Reads the type byte and the event. Throws EDemoReadError
    // ("Unhandled entity_event: <type>") for a type below 128 without a decoder.
    void ReadTempEntity(TStream& stream);
    void VisitFields(TFieldVisitor& visitor) const override;
};

} // namespace orvalin
