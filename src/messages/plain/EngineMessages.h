#pragma once
// The engine's server messages, one class per id (THLDemoServerMessage_<id>).
// Each is made from the provisional message the block loop read (Name, Offset,
// Id taken over) and decodes the body that follows the id byte. Fields are
// plain data once decoded.

#include "demo/FieldVisitor.h"
#include "demo/ServerMessage.h"
#include "demo/Stream.h"

#include <array>
#include <cstdint>
#include <string>

namespace orvalin {

// Base of the classes below: Kind() "engine".
class THLDemoEngineMessage : public THLDemoServerMessage {
public:
    THLDemoEngineMessage() = default;
    explicit THLDemoEngineMessage(const THLDemoServerMessage& provisional)
        : THLDemoServerMessage(provisional) {}
    const char* Kind() const override { return "engine"; }
};

// nop: no body; the loop never calls ReadFromStream for it.
class THLDemoServerMessage_1 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
};

// disconnect: no byte after the id is read.
class THLDemoServerMessage_2 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    void ReadFromStream(TStream& /*stream*/) override {}
};

// version
class THLDemoServerMessage_4 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    uint32_t Protocol = 0;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// time
class THLDemoServerMessage_7 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    float Time = 0;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// print
class THLDemoServerMessage_8 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    std::string Text;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// stufftext: a console command text.
class THLDemoServerMessage_9 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    std::string Text;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// serverinfo. Which fields are on the wire depends on the protocol (see
// ServerInfoLayoutFor): HostName only from protocol 45, the extra tail only
// when ExtraFlag is not 0; the first releases send a 4-byte ClientDllHash and
// the map's title in place of the map cycle.
class THLDemoServerMessage_11 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    uint32_t Protocol = 0;
    uint32_t SpawnCount = 0;
    uint32_t MapChecksum = 0;
    std::array<char, 16> ClientDllHash{};
    uint8_t MaxPlayers = 0;
    uint8_t PlayerIndex = 0;
    uint8_t GameMode = 0;
    std::string GameDir;
    std::string HostName;
    std::string MapFileName;
    std::string MapCycle;
    std::string MapTitle; // protocol 42 and below
    uint8_t ExtraFlag = 0;
    uint8_t ExtraLength = 0;
    std::string ExtraData; // exactly ExtraLength bytes
    std::array<char, 16> ExtraHash{};
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// lightstyle
class THLDemoServerMessage_12 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    uint8_t Style = 0;
    std::string Pattern;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// updateuserinfo: the key/value text of one player.
class THLDemoServerMessage_13 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    uint8_t Slot = 0;
    uint32_t UserId = 0;
    std::string UserInfo;
    std::array<char, 16> UserHash{};
    // Servers of protocol 43 and below send no key hash.
    bool HashOnWire = true;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// deltadescription: only the name is decoded; the description data is passed
// over by scanning for the next pair of newusermsg messages.
class THLDemoServerMessage_14 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    std::string DeltaName;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// setpause: not 0 means paused.
class THLDemoServerMessage_24 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    uint8_t Paused = 0;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// spawnstaticsound, 14 bytes; several fields are stored descaled.
class THLDemoServerMessage_29 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    std::array<uint16_t, 3> Origin{}; // each word shifted right by 3
    uint16_t SoundIndex = 0;
    uint8_t Volume = 0;      // byte / 255
    uint8_t Attenuation = 0; // byte >> 6
    uint16_t EntityIndex = 0;
    uint8_t Pitch = 0;
    uint8_t Flags = 0;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// intermission (30) and cdtrack (32): no byte after the id is read.
class THLDemoServerMessage_30 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    void ReadFromStream(TStream& /*stream*/) override {}
};

// weaponanim
class THLDemoServerMessage_35 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    uint8_t Sequence = 0;
    uint8_t Body = 0;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// roomtype
class THLDemoServerMessage_37 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    int16_t RoomType = 0;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// addangle: three angles in degrees.
class THLDemoServerMessage_38 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    std::array<float, 3> Angles{};
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// newusermsg, the user-message descriptor: the id a user message will carry,
// its body size (255: variable, length-prefixed) and its name in a 16-byte field.
class THLDemoServerMessage_39 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    uint8_t MsgId = 0;
    uint8_t MsgSize = 0;
    std::string MsgName;
    std::string MsgNamePad; // the rest of the name field, exactly the bytes read
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// hltv: its arrival marks an HLTV recording.
class THLDemoServerMessage_50 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    uint8_t HltvMode = 0;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// director: always 10 bytes, whatever Length says.
class THLDemoServerMessage_51 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    uint8_t Length = 0;
    uint8_t Command = 0;
    uint16_t Value1 = 0;
    uint16_t Value2 = 0;
    uint32_t Value3 = 0;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// sendextrainfo
class THLDemoServerMessage_54 : public THLDemoEngineMessage {
public:
    using THLDemoEngineMessage::THLDemoEngineMessage;
    std::string Text;
    uint8_t Flag = 0;
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

} // namespace orvalin
