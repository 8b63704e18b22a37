#include "messages/full/FullDeltaMessages.h"

#include "demo/DemoReader.h"
#include "demo/FieldVisitor.h"

#include <string>

namespace orvalin {

namespace {

constexpr const char* kEventDescription = "event_t";
constexpr const char* kClientDataDescription = "clientdata_t";
constexpr const char* kWeaponDataDescription = "weapon_data_t";
constexpr const char* kEntityDescription = "entity_state_t";
constexpr const char* kPlayerDescription = "entity_state_player_t";
constexpr const char* kCustomDescription = "custom_entity_state_t";

// 16 zero bits end an entity list; a record never starts with them.
constexpr int kEntityListEndBits = 16;
// 16 one bits end the baselines of a spawnbaseline.
constexpr uint32_t kBaselineEnd = 0xFFFF;

} // namespace

TDeltaDescriptionPtr EntityDescription(const TFullDecodingState& state, uint32_t number,
                                       bool custom) {
    if (custom)
        return state.Description(kCustomDescription);
    if (number >= 1 && number <= state.MaxClients)
        return state.Description(kPlayerDescription);
    return state.Description(kEntityDescription);
}

// ---- id 14, deltadescription

void THLDemoFullDeltaDescription::ReadFull(TFullReadContext& context) {
    DeltaName = THLDemoReader::ReadString(context.Stream);
    TBitPart part(context);
    TDeltaDescription description = ReadDeltaDescriptionFields(part.Reader(), DeltaName);
    part.Finish();
    if (context.CannotPlace)
        return;
    context.State.SetDescription(std::move(description));
    Description = context.State.Description(DeltaName);
}

void THLDemoFullDeltaDescription::VisitFields(TFieldVisitor& visitor) const {
    THLDemoServerMessage_14::VisitFields(visitor);
    if (!Description)
        return;
    visitor.BeginObject("fields");
    for (const TDeltaField& field : Description->Fields) {
        visitor.BeginObject(field.Name);
        visitor.UInt("type", field.Type);
        visitor.UInt("bits", field.Bits);
        visitor.Float("premultiply", field.Premultiply);
        visitor.Float("postmultiply", field.Postmultiply);
        visitor.EndObject();
    }
    visitor.EndObject();
}

// ---- id 3, event

void THLDemoServerMessage_3::ReadFull(TFullReadContext& context) {
    const TDeltaDescriptionPtr description = context.State.Description(kEventDescription);
    TBitPart part(context);
    TBitReader& bits = part.Reader();
    const uint32_t count = bits.ReadBits(5);
    for (uint32_t i = 0; i < count; ++i) {
        TEvent& event = Events.emplace_back();
        event.EventIndex = static_cast<uint16_t>(bits.ReadBits(10));
        event.HasPacketIndex = bits.ReadBit();
        if (event.HasPacketIndex) {
            event.PacketIndex = static_cast<uint16_t>(bits.ReadBits(11));
            event.HasArguments = bits.ReadBit();
            if (event.HasArguments) {
                if (!description) {
                    context.CannotPlace = true;
                    return;
                }
                event.Arguments = ReadDelta(bits, description, context.State.Time);
            }
        }
        event.HasFireTime = bits.ReadBit();
        if (event.HasFireTime)
            event.FireTime = static_cast<uint16_t>(bits.ReadBits(16));
    }
    part.Finish();
}

void THLDemoServerMessage_3::VisitFields(TFieldVisitor& visitor) const {
    visitor.BeginObject("events");
    for (size_t i = 0; i < Events.size(); ++i) {
        const TEvent& event = Events[i];
        visitor.BeginObject(std::to_string(i));
        visitor.UInt("eventIndex", event.EventIndex);
        if (event.HasPacketIndex)
            visitor.UInt("packetIndex", event.PacketIndex);
        if (event.HasArguments)
            event.Arguments.Visit(visitor, "arguments");
        if (event.HasFireTime)
            visitor.Float("fireTime", static_cast<float>(event.FireTime) / 100.0f);
        visitor.EndObject();
    }
    visitor.EndObject();
}

// ---- id 21, event_reliable

void THLDemoServerMessage_21::ReadFull(TFullReadContext& context) {
    const TDeltaDescriptionPtr description = context.State.Description(kEventDescription);
    if (!description) {
        context.CannotPlace = true;
        return;
    }
    TBitPart part(context);
    TBitReader& bits = part.Reader();
    EventIndex = static_cast<uint16_t>(bits.ReadBits(10));
    Arguments = ReadDelta(bits, description, context.State.Time);
    HasDelay = bits.ReadBit();
    if (HasDelay)
        Delay = static_cast<uint16_t>(bits.ReadBits(16));
    part.Finish();
}

void THLDemoServerMessage_21::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("eventIndex", EventIndex);
    Arguments.Visit(visitor, "arguments");
    if (HasDelay)
        visitor.Float("delay", static_cast<float>(Delay) / 100.0f);
}

// ---- id 15, clientdata

bool THLDemoServerMessage_15::ReadBody(TFullReadContext& context, int weaponIndexBits) {
    const TDeltaDescriptionPtr client = context.State.Description(kClientDataDescription);
    const TDeltaDescriptionPtr weapon = context.State.Description(kWeaponDataDescription);
    if (!client)
        return false;
    TBitReader bits(context.Block, context.BlockSize,
                    static_cast<size_t>(context.Stream.Position()));
    HasDeltaSequence = bits.ReadBit();
    if (HasDeltaSequence)
        DeltaSequence = static_cast<uint8_t>(bits.ReadBits(8));
    ClientData = ReadDelta(bits, client, context.State.Time);
    Weapons.clear();
    while (bits.ReadBit()) {
        if (!weapon || bits.Overrun())
            return false;
        TWeapon& entry = Weapons.emplace_back();
        entry.Index = static_cast<uint8_t>(bits.ReadBits(weaponIndexBits));
        entry.Data = ReadDelta(bits, weapon, context.State.Time);
    }
    if (bits.Overrun() || bits.AlignedBytePosition() > context.BlockSize)
        return false;
    context.Stream.Seek(static_cast<int64_t>(bits.AlignedBytePosition()), TSeekOrigin::Beginning);
    return true;
}

void THLDemoServerMessage_15::ReadFull(TFullReadContext& context) {
    // The server sends a proxy only the id byte.
    if (context.State.Hltv) {
        HasBody = false;
        return;
    }
    const int bits = context.State.WeaponIndexBits();
    if (ReadBody(context, bits))
        return;
    // Early Steam recordings of protocol 46 already use 6-bit weapon indexes.
    if (bits == 5 && ReadBody(context, 6)) {
        context.State.WideWeaponIndex = true;
        return;
    }
    context.CannotPlace = true;
}

void THLDemoServerMessage_15::VisitFields(TFieldVisitor& visitor) const {
    if (!HasBody)
        return;
    if (HasDeltaSequence)
        visitor.UInt("deltaSequence", DeltaSequence);
    ClientData.Visit(visitor, "clientData");
    visitor.BeginObject("weapons");
    for (const TWeapon& weapon : Weapons)
        weapon.Data.Visit(visitor, std::to_string(weapon.Index).c_str());
    visitor.EndObject();
}

// ---- id 22, spawnbaseline

void THLDemoServerMessage_22::ReadFull(TFullReadContext& context) {
    TBitPart part(context);
    TBitReader& bits = part.Reader();
    while (bits.PeekBits(16) != kBaselineEnd) {
        if (bits.Overrun() || bits.BitsLeft() == 0) {
            context.CannotPlace = true;
            return;
        }
        TBaseline& baseline = Baselines.emplace_back();
        baseline.Number = static_cast<uint16_t>(bits.ReadBits(11));
        baseline.EntityType = static_cast<uint8_t>(bits.ReadBits(2));
        const bool custom = (baseline.EntityType & 1) == 0;
        const TDeltaDescriptionPtr description =
            EntityDescription(context.State, baseline.Number, custom);
        if (!description) {
            context.CannotPlace = true;
            return;
        }
        baseline.State = ReadDelta(bits, description, context.State.Time);
    }
    bits.ReadBits(16);
    const uint32_t instanced = bits.ReadBits(6);
    context.State.InstancedBaselineCount = instanced;
    if (instanced > 0) {
        const TDeltaDescriptionPtr description = context.State.Description(kEntityDescription);
        if (!description) {
            context.CannotPlace = true;
            return;
        }
        for (uint32_t i = 0; i < instanced; ++i)
            InstancedBaselines.push_back(ReadDelta(bits, description, context.State.Time));
    }
    part.Finish();
}

void THLDemoServerMessage_22::VisitFields(TFieldVisitor& visitor) const {
    visitor.BeginObject("baselines");
    for (const TBaseline& baseline : Baselines) {
        visitor.BeginObject(std::to_string(baseline.Number));
        visitor.UInt("entityType", baseline.EntityType);
        baseline.State.Visit(visitor, "state");
        visitor.EndObject();
    }
    visitor.EndObject();
    visitor.BeginObject("instancedBaselines");
    for (size_t i = 0; i < InstancedBaselines.size(); ++i)
        InstancedBaselines[i].Visit(visitor, std::to_string(i).c_str());
    visitor.EndObject();
}

// ---- ids 40 and 41, packet entities

void TPacketEntity::Visit(TFieldVisitor& visitor) const {
    visitor.BeginObject(std::to_string(Number));
    if (Remove) {
        visitor.Bool("remove", true);
    } else {
        visitor.Bool("custom", Custom);
        if (HasInstancedBaseline)
            visitor.UInt("instancedBaseline", InstancedBaseline);
        if (HasOffset)
            visitor.UInt("offset", Offset);
        State.Visit(visitor, "state");
    }
    visitor.EndObject();
}

namespace {

// The part both entity messages share after the header bits of a record.
bool ReadEntityState(TBitReader& bits, TFullReadContext& context, TPacketEntity& entity) {
    const TDeltaDescriptionPtr description =
        EntityDescription(context.State, entity.Number, entity.Custom);
    if (!description)
        return false;
    entity.State = ReadDelta(bits, description, context.State.Time);
    return true;
}

void VisitEntities(TFieldVisitor& visitor, const std::vector<TPacketEntity>& entities) {
    visitor.BeginObject("entities");
    for (const TPacketEntity& entity : entities)
        entity.Visit(visitor);
    visitor.EndObject();
}

} // namespace

void THLDemoServerMessage_40::ReadFull(TFullReadContext& context) {
    EntityCount = THLDemoReader::ReadWord(context.Stream);
    TBitPart part(context);
    TBitReader& bits = part.Reader();
    uint32_t number = 0;
    for (;;) {
        if (bits.PeekBits(kEntityListEndBits) == 0) {
            bits.ReadBits(kEntityListEndBits);
            break;
        }
        TPacketEntity& entity = Entities.emplace_back();
        if (bits.ReadBit())
            number += 1;
        else if (bits.ReadBit())
            number = bits.ReadBits(11);
        else
            number += bits.ReadBits(6);
        entity.Number = static_cast<uint16_t>(number);
        entity.Custom = bits.ReadBit();
        if (context.State.InstancedBaselineCount > 0) {
            entity.HasInstancedBaseline = bits.ReadBit();
            if (entity.HasInstancedBaseline)
                entity.InstancedBaseline = static_cast<uint8_t>(bits.ReadBits(6));
        }
        if (!entity.HasInstancedBaseline) {
            entity.HasOffset = bits.ReadBit();
            if (entity.HasOffset)
                entity.Offset = static_cast<uint8_t>(bits.ReadBits(6));
        }
        if (!ReadEntityState(bits, context, entity)) {
            context.CannotPlace = true;
            return;
        }
    }
    part.Finish();
}

void THLDemoServerMessage_40::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("entityCount", EntityCount);
    VisitEntities(visitor, Entities);
}

void THLDemoServerMessage_41::ReadFull(TFullReadContext& context) {
    EntityCount = THLDemoReader::ReadWord(context.Stream);
    DeltaSequence = THLDemoReader::ReadByte(context.Stream);
    TBitPart part(context);
    TBitReader& bits = part.Reader();
    uint32_t number = 0;
    for (;;) {
        if (bits.PeekBits(kEntityListEndBits) == 0) {
            bits.ReadBits(kEntityListEndBits);
            break;
        }
        TPacketEntity& entity = Entities.emplace_back();
        entity.Remove = bits.ReadBit();
        if (bits.ReadBit())
            number = bits.ReadBits(11);
        else
            number += bits.ReadBits(6);
        entity.Number = static_cast<uint16_t>(number);
        if (entity.Remove)
            continue;
        entity.Custom = bits.ReadBit();
        if (context.State.InstancedBaselineCount > 0) {
            entity.HasInstancedBaseline = bits.ReadBit();
            if (entity.HasInstancedBaseline)
                entity.InstancedBaseline = static_cast<uint8_t>(bits.ReadBits(6));
        }
        if (!ReadEntityState(bits, context, entity)) {
            context.CannotPlace = true;
            return;
        }
    }
    part.Finish();
}

void THLDemoServerMessage_41::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("entityCount", EntityCount);
    visitor.UInt("deltaSequence", DeltaSequence);
    VisitEntities(visitor, Entities);
}

} // namespace orvalin
