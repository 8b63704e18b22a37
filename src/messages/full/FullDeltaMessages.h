#pragma once
// The engine messages whose bodies are delta-compressed: they can be read only
// with the descriptions that deltadescription messages brought earlier.

#include "messages/full/DeltaDecoder.h"
#include "messages/plain/EngineMessages.h"
#include "messages/full/FullMessage.h"
#include "messages/full/KeptBits.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvalin {

// deltadescription with its description decoded and kept for the messages
// that follow.
class THLDemoFullDeltaDescription : public THLDemoServerMessage_14 {
public:
    using THLDemoServerMessage_14::THLDemoServerMessage_14;
    TDeltaDescriptionPtr Description;

    void ReadFull(TFullReadContext& context);
    void VisitFields(TFieldVisitor& visitor) const override;
};

// A delta-compressed body kept as it came, with what decoding it again needs.
struct TKeptDeltaBody {
    TKeptBits Bits;
    TDeltaSnapshot Snapshot;
};

// id 3, event: up to 31 events of the frame.
class THLDemoServerMessage_3 : public THLDemoFullMessage {
public:
    struct TEvent {
        uint16_t EventIndex = 0;
        bool HasPacketIndex = false;
        uint16_t PacketIndex = 0;
        bool HasArguments = false;
        TDelta Arguments;
        bool HasFireTime = false;
        uint16_t FireTime = 0; // hundredths of a second
    };
    // The events, decoded from the kept body.
    std::vector<TEvent> Events() const;

    using THLDemoFullMessage::THLDemoFullMessage;
    void ReadFull(TFullReadContext& context) override;
    void VisitFields(TFieldVisitor& visitor) const override;

private:
    TKeptDeltaBody Kept;
};

// id 21, event_reliable: one event with its arguments.
class THLDemoServerMessage_21 : public THLDemoFullMessage {
public:
    uint16_t EventIndex = 0;
    bool HasDelay = false;
    uint16_t Delay = 0; // hundredths of a second
    // The arguments, decoded from the kept body.
    TDelta Arguments() const;

    using THLDemoFullMessage::THLDemoFullMessage;
    void ReadFull(TFullReadContext& context) override;
    void VisitFields(TFieldVisitor& visitor) const override;

private:
    TKeptDeltaBody Kept;
};

// id 15, clientdata: the recording player's state and weapons. Empty in
// recordings made through HLTV.
class THLDemoServerMessage_15 : public THLDemoFullMessage {
public:
    struct TWeapon {
        uint8_t Index = 0;
        TDelta Data;
    };
    struct TBody {
        TDelta ClientData;
        std::vector<TWeapon> Weapons;
    };
    bool HasBody = true;
    bool HasDeltaSequence = false;
    uint8_t DeltaSequence = 0;
    // The player's state and weapons, decoded from the kept body.
    TBody Body() const;

    using THLDemoFullMessage::THLDemoFullMessage;
    void ReadFull(TFullReadContext& context) override;
    void VisitFields(TFieldVisitor& visitor) const override;

private:
    bool ReadBody(TFullReadContext& context, int weaponIndexBits);

    TKeptDeltaBody Kept;
};

// id 22, spawnbaseline: the entities' starting states and the instanced baselines.
class THLDemoServerMessage_22 : public THLDemoFullMessage {
public:
    struct TBaseline {
        uint16_t Number = 0;
        uint8_t EntityType = 0; // 1 normal, 2 beam
        TDelta State;
    };
    std::vector<TBaseline> Baselines;
    std::vector<TDelta> InstancedBaselines;

    using THLDemoFullMessage::THLDemoFullMessage;
    void ReadFull(TFullReadContext& context) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// The bits of a packetentities or deltapacketentities record before its state.
struct TPacketEntityHeader {
    uint16_t Number = 0;
    bool Remove = false;
    bool Custom = false;
    bool HasInstancedBaseline = false;
    uint8_t InstancedBaseline = 0;
    bool HasOffset = false;
    uint8_t Offset = 0; // based on the record that many records earlier
};

// One record of a packetentities or deltapacketentities message.
struct TPacketEntity : TPacketEntityHeader {
    TDelta State;

    void Visit(TFieldVisitor& visitor) const;
};

// A player's place as an entity list sent it (what was sent of origin and
// yaw), its removal from the list, or (Sent 0, in a full list only) its being listed.
struct TPlayerPlace {
    static constexpr uint8_t kRemove = 1, kX = 2, kY = 4, kZ = 8, kYaw = 16;
    uint16_t Number = 0;
    uint8_t Sent = 0;
    float X = 0, Y = 0, Z = 0, Yaw = 0;
};
using TPlayerPlaces = std::vector<TPlayerPlace>;

// The entity list of a packetentities or deltapacketentities message, kept
// as it came (the bulk of a recording made through HLTV).
class TPacketEntityList {
public:
    // Reads the list (delta: in the record form of deltapacketentities, with
    // one more bit after the custom flag when flagAfterCustom) and keeps its
    // body; false when a record has no description.
    // It keeps the players' places with the list when placeFields
    // (origin[0..2] and angles[1] of the player description) is given.
    bool Read(TBitPart& part, TDeltaSnapshot snapshot, bool delta, bool flagAfterCustom,
              TFieldSelection* placeFields = nullptr);
    // The players' places kept by Read, handed over once (null when none were kept).
    std::unique_ptr<TPlayerPlaces> TakePlaces() { return std::move(Places); }
    // The records, decoded from the kept body.
    std::vector<TPacketEntity> Decode() const;
    void Visit(TFieldVisitor& visitor) const;

private:
    TKeptDeltaBody Kept;
    std::unique_ptr<TPlayerPlaces> Places;
    bool Delta = false;
    bool FlagAfterCustom = false;
};

// id 40, packetentities: a full update of the visible entities.
class THLDemoServerMessage_40 : public THLDemoFullMessage {
public:
    uint16_t EntityCount = 0; // entities in the resulting frame, not records
    std::vector<TPacketEntity> Entities() const { return List.Decode(); }
    // The players' places when the reading kept them (once).
    std::unique_ptr<TPlayerPlaces> TakePlayerPlaces() { return List.TakePlaces(); }

    using THLDemoFullMessage::THLDemoFullMessage;
    void ReadFull(TFullReadContext& context) override;
    void VisitFields(TFieldVisitor& visitor) const override;

private:
    TPacketEntityList List;
};

// id 41, deltapacketentities: changes against an earlier frame.
class THLDemoServerMessage_41 : public THLDemoFullMessage {
public:
    uint16_t EntityCount = 0;
    uint8_t DeltaSequence = 0; // the frame the changes apply to
    std::vector<TPacketEntity> Entities() const { return List.Decode(); }
    std::unique_ptr<TPlayerPlaces> TakePlayerPlaces() { return List.TakePlaces(); }

    using THLDemoFullMessage::THLDemoFullMessage;
    void ReadFull(TFullReadContext& context) override;
    void VisitFields(TFieldVisitor& visitor) const override;

private:
    TPacketEntityList List;
};

} // namespace orvalin
