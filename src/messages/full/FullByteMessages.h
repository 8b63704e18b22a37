#pragma once
// The byte-mode engine messages of full decoding: a generic class for bodies
// that are fixed lists of fields, classes for the bodies with conditions or
// length prefixes, and complete readers for the ids whose plain decoding reads
// only part of the body.

#include "messages/plain/EngineMessages.h"
#include "messages/full/FullLayout.h"
#include "messages/full/FullMessage.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

// An engine message whose body is a fixed list of wire fields (setview,
// centerprint, newmovevars, timescale and the like).
class THLDemoFullLayoutMessage : public THLDemoFullMessage {
public:
    THLDemoFullLayoutMessage(const THLDemoServerMessage& provisional, TWireLayout layout)
        : THLDemoFullMessage(provisional), Layout(layout) {}

    TWireLayout Layout;
    std::vector<TWireValue> Values;

    // The value under a key of the layout, or nullptr.
    const TWireValue* Value(std::string_view key) const { return FindWireValue(Layout, Values, key); }

    // The fields of the layout; the plain decoding reads the first releases'
    // layout messages this way.
    void ReadFromStream(TStream& stream) override { ReadWireFields(stream, Layout, Values); }
    void ReadFull(TFullReadContext& context) override { ReadFromStream(context.Stream); }
    void VisitFields(TFieldVisitor& visitor) const override;
};

// The layout of an id served by THLDemoFullLayoutMessage, or an empty span.
TWireLayout FullMessageLayout(uint8_t id);

// id 20, spawnstatic: a static entity; the render fields only with a render mode.
class THLDemoServerMessage_20 : public THLDemoFullMessage {
public:
    uint16_t ModelIndex = 0;
    uint8_t Sequence = 0;
    uint8_t Frame = 0;
    uint16_t ColorMap = 0;
    uint8_t Skin = 0;
    float Origin[3] = {0, 0, 0};
    float Angles[3] = {0, 0, 0};
    uint8_t RenderMode = 0;
    uint8_t RenderAmount = 0;
    std::array<uint8_t, 3> RenderColor{};
    uint8_t RenderFx = 0;

    using THLDemoFullMessage::THLDemoFullMessage;
    void ReadFull(TFullReadContext& context) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// id 33, restore: a saved game and the maps it spans.
class THLDemoServerMessage_33 : public THLDemoFullMessage {
public:
    std::string SaveName;
    std::vector<std::string> MapNames;

    using THLDemoFullMessage::THLDemoFullMessage;
    void ReadFull(TFullReadContext& context) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// id 46, customization: a player's custom file (a spray, usually).
class THLDemoServerMessage_46 : public THLDemoFullMessage {
public:
    uint8_t PlayerSlot = 0;
    uint8_t ResourceType = 0;
    std::string FileName;
    uint16_t Index = 0;
    uint32_t DownloadSize = 0;
    uint8_t Flags = 0;
    bool HasHash = false; // with flag 4 (custom)
    std::string Hash;

    using THLDemoFullMessage::THLDemoFullMessage;
    void ReadFull(TFullReadContext& context) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// id 52, voiceinit: the voice codec; its quality byte exists from protocol 47 on.
class THLDemoServerMessage_52 : public THLDemoFullMessage {
public:
    std::string Codec;
    bool HasQuality = false;
    uint8_t Quality = 0;

    using THLDemoFullMessage::THLDemoFullMessage;
    void ReadFull(TFullReadContext& context) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// id 53, voicedata: a player's voice, length-prefixed codec data.
class THLDemoServerMessage_53 : public THLDemoFullMessage {
public:
    uint8_t PlayerSlot = 0;
    std::string Data;

    using THLDemoFullMessage::THLDemoFullMessage;
    void ReadFull(TFullReadContext& context) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// id 59, exec: a flag and, when it is set, a class number.
class THLDemoServerMessage_59 : public THLDemoFullMessage {
public:
    uint8_t Flag = 0;
    bool HasClass = false;
    uint8_t ClassNumber = 0;

    using THLDemoFullMessage::THLDemoFullMessage;
    void ReadFull(TFullReadContext& context) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// newusermsg with its name field read as exactly 16 bytes, also when the name
// fills the field without a zero byte.
class THLDemoFullNewUserMsg : public THLDemoServerMessage_39 {
public:
    using THLDemoServerMessage_39::THLDemoServerMessage_39;
    void ReadFull(TFullReadContext& context);
};

// hltv with the body its sub-command carries: none for 0 (the recording is a
// spectator's), the proxy status for 1.
class THLDemoFullHltv : public THLDemoServerMessage_50 {
public:
    using THLDemoServerMessage_50::THLDemoServerMessage_50;
    bool HasStatus = false;
    uint16_t Proxies = 0;
    uint32_t Slots = 0;
    uint32_t Spectators = 0;

    void ReadFull(TFullReadContext& context);
    void VisitFields(TFieldVisitor& visitor) const override;
};

// director with its whole length-prefixed body; the plain fields are taken
// from the body's first bytes.
class THLDemoFullDirector : public THLDemoServerMessage_51 {
public:
    using THLDemoServerMessage_51::THLDemoServerMessage_51;
    std::string Data; // the Length bytes after the length byte

    void ReadFull(TFullReadContext& context);
    void VisitFields(TFieldVisitor& visitor) const override;
};

} // namespace orvalin
