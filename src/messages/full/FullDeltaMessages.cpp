/*
 * Decodes the delta-compressed engine messages: delta descriptions, events, clientdata, baselines
 * and entity lists. Events, clientdata and entity lists are walked once in ReadFull without
 * keeping values, which finds where the body ends and checks that each description it needs
 * exists. They then keep the raw bits together with a TDeltaSnapshot, and Events, Arguments, Body
 * and Decode run the same readers again later with an output. A failed walk sets
 * context.CannotPlace. Deltadescription and spawnbaseline decode at once and update the shared
 * TFullDecodingState (its description table, its instanced baseline count) that later snapshots
 * capture.
 */
#include "messages/full/FullDeltaMessages.h"

#include "demo/DemoReader.h"
#include "demo/FieldVisitor.h"

#include <string>

namespace orvalin {

namespace {

constexpr TKnownDescription kEventDescription = TKnownDescription::Event;
constexpr TKnownDescription kClientDataDescription = TKnownDescription::ClientData;
constexpr TKnownDescription kWeaponDataDescription = TKnownDescription::WeaponData;
constexpr TKnownDescription kEntityDescription = TKnownDescription::Entity;
constexpr TKnownDescription kPlayerDescription = TKnownDescription::Player;
constexpr TKnownDescription kCustomDescription = TKnownDescription::Custom;

// 16 zero bits end an entity list; a record never starts with them.
constexpr int kEntityListEndBits = 16;
// A delta starts with the number of its mask bytes in 3 bits.
constexpr int kDeltaMaskCountBits = 3;
// 16 one bits end the baselines of a spawnbaseline.
constexpr uint32_t kBaselineEnd = 0xFFFF;

} // namespace

// ---- id 14, deltadescription

void THLDemoFullDeltaDescription::ReadFull(TFullReadContext& context) {
    // The name is read as a byte-aligned string before the bit part starts, and that part uses
    // DescriptionBitOrder, which is highest bit first only at protocol 43.
    DeltaName = THLDemoReader::ReadString(context.Stream);
    TBitPart part(context, context.State.DescriptionBitOrder());
    TDeltaDescription description = ReadDeltaDescriptionFields(part.Reader(), DeltaName);
    part.Finish();
    // The check comes after Finish, so a body that finishing marks as unplaceable leaves the
    // state's table unchanged and Description null.
    if (context.CannotPlace)
        return;
    context.State.SetDescription(std::move(description));
    // Looked up again so that the message holds the same shared pointer that the table and later
    // snapshots hold.
    Description = context.State.Description(DeltaName);
}

void THLDemoFullDeltaDescription::VisitFields(TFieldVisitor& visitor) const {
    THLDemoServerMessage_14::VisitFields(visitor);
    // Without a stored description only the plain fields are shown.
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

// ---- decoding kept bodies

namespace {

// The descriptions an entity's state uses: beams, players, other entities.
struct TEntityDescriptions {
    // Holds references into the snapshot's Known array, so the snapshot must outlive this object.
    explicit TEntityDescriptions(const TDeltaSnapshot& snapshot)
        : Entity(snapshot.Description(kEntityDescription)),
          Player(snapshot.Description(kPlayerDescription)),
          Custom(snapshot.Description(kCustomDescription)), MaxClients(snapshot.MaxClients) {}

    // The custom flag wins over the number. With MaxClients 32, number 5 uses Player, 40 uses
    // Entity, and 0 uses Entity as well.
    const TDeltaDescriptionPtr& For(uint32_t number, bool custom) const {
        if (custom)
            return Custom;
        if (number >= 1 && number <= MaxClients)
            return Player;
        return Entity;
    }

    // The snapshot's own, which outlives this.
    const TDeltaDescriptionPtr &Entity, &Player, &Custom;
    uint32_t MaxClients;
};

// Reads a delta into out, or only past it when out is null.
void ReadOrSkipDelta(TBitReader& bits, const TDeltaDescriptionPtr& description, float time,
                     TDelta* out) {
    // Skipping dereferences the description, so callers make sure it is not null first.
    if (out)
        *out = ReadDelta(bits, description, time);
    else
        SkipDelta(bits, *description);
}

// A player record's place: the selected fields (origin[0..2], angles[1]).
void ReadPlace(TBitReader& bits, const TDeltaDescription& description, float time, TFieldSelection& fields,
               uint16_t number, TPlayerPlaces& places) {
    // Bundles the place and the selection so that the capture-less callback, which only receives a
    // void*, can reach both.
    struct TTaking {
        TPlayerPlace& Place;
        const TFieldSelection& Fields;
    };
    // The first player of a walk reserves room for 16 places, so the first few push_backs do not
    // reallocate.
    if (places.capacity() == 0)
        places.reserve(16);
    TPlayerPlace& place = places.emplace_back();
    place.Number = number;
    TTaking taking{place, fields};
    // Only the fields in the selection are decoded; ReadDeltaSelected passes over the others.
    const uint64_t wanted = fields.MaskOf(description);
    ReadDeltaSelected(bits, description, time, wanted,
                      [](void* context, const TDeltaValue& value) {
                          auto& [to, selection] = *static_cast<TTaking*>(context);
                          // The selection's names are origin[0], origin[1], origin[2], angles[1], in that order.
                          const uint8_t name = selection.NameAt[value.FieldIndex] & 3;
                          float* components[] = {&to.X, &to.Y, &to.Z, &to.Yaw};
                          *components[name] = value.Kind == TDeltaValueKind::Float ? value.Float
                                                                                  : static_cast<float>(value.Int);
                          to.Sent |= static_cast<uint8_t>(TPlayerPlace::kX << name);
                      },
                      &taking);
}

// The records of an entity list, each kept in out unless it is null; false
// when a record has no description. flagAfterCustom: a delta record has one
// more bit (of unknown meaning) after its custom flag. Made for each bit order
// (Order): it runs for every record of a list.
template <TBitOrder Order>
bool ReadEntityRecordsIn(TBitReader& bits, const TDeltaSnapshot& snapshot, bool delta,
                         bool flagAfterCustom, std::vector<TPacketEntity>* out,
                         TFieldSelection* placeFields, TPlayerPlaces* places) {
    const TEntityDescriptions descriptions(snapshot);
    // Numbers carry over from record to record: a header either adds to the previous number or
    // gives an absolute 11-bit one.
    uint32_t number = 0;
    for (;;) {
        // A header takes 22 bits at most: one gather serves it, the end test and
        // an empty delta's mask length.
        TBitRun run(bits, std::integral_constant<TBitOrder, Order>{});
        // A record always starts with a nonzero bit among its first 16, so 16 zeros can only be
        // the end of the list.
        if (run.Peek(kEntityListEndBits) == 0) {
            bits.SkipBits(kEntityListEndBits);
            return true;
        }
        TPacketEntityHeader header;
        // Change list: a remove bit, then a flag that picks an absolute 11-bit number or a 6-bit
        // increment. For example, after number 10, flag 0 and increment 3 give 13.
        if (delta) {
            header.Remove = run.TakeBit();
            if (run.TakeBit())
                number = run.Take(11);
            else
                number += run.Take(6);
        } else if (run.TakeBit()) {
            number += 1;
        } else if (run.TakeBit()) {
            number = run.Take(11);
        } else {
            number += run.Take(6);
        }
        header.Number = static_cast<uint16_t>(number);
        if (!header.Remove) {
            header.Custom = run.TakeBit();
            // This bit is read and dropped.
            if (delta && flagAfterCustom)
                run.TakeBit();
            // The instanced-baseline bit exists only while the latest spawnbaseline announced some
            // instanced baselines.
            if (snapshot.InstancedBaselineCount > 0) {
                header.HasInstancedBaseline = run.TakeBit();
                if (header.HasInstancedBaseline)
                    header.InstancedBaseline = static_cast<uint8_t>(run.Take(6));
            }
            // An offset only appears in full lists, and only for records without an instanced
            // baseline.
            if (!delta && !header.HasInstancedBaseline) {
                header.HasOffset = run.TakeBit();
                if (header.HasOffset)
                    header.Offset = static_cast<uint8_t>(run.Take(6));
            }
        }
        const auto used = static_cast<uint64_t>(run.Used());
        TDelta* state = nullptr;
        // A record is kept even for a removal, with only its header filled.
        if (out) {
            TPacketEntity& entity = out->emplace_back();
            static_cast<TPacketEntityHeader&>(entity) = header;
            state = &entity.State;
        }
        // (places is given only to a walk that keeps no records)
        if (places && header.Number >= 1 && header.Number <= descriptions.MaxClients && !header.Custom) {
            if (header.Remove) {
                bits.SkipBits(used);
                // A removed player is recorded as a place marked kRemove, with no coordinates.
                places->push_back({header.Number, TPlayerPlace::kRemove});
                continue;
            }
            const TDeltaDescriptionPtr& player = descriptions.Player;
            // Without the player description the record cannot be sized, so the whole list fails.
            if (!player)
                return false;
            bits.SkipBits(used);
            ReadPlace(bits, *player, snapshot.Time, *placeFields, header.Number, *places);
            // A change list that sends no place says nothing of it; a full list
            // says the player is shown.
            if (delta && places->back().Sent == 0)
                places->pop_back();
            continue;
        }
        if (header.Remove) {
            bits.SkipBits(used);
            continue;
        }
        const TDeltaDescriptionPtr& description = descriptions.For(header.Number, header.Custom);
        if (!description)
            return false;
        // This test applies only to the walk that keeps nothing. The 3-bit peek continues the same
        // run right after the header.
        if (!out && run.Peek(kDeltaMaskCountBits) == 0) {
            // Most records of a proxy's list send no field: only a zero mask length.
            bits.SkipBits(used + kDeltaMaskCountBits);
            continue;
        }
        bits.SkipBits(used);
        // state is null when nothing is kept, so the delta is only skipped.
        ReadOrSkipDelta(bits, description, snapshot.Time, state);
    }
}

// The same in the reader's bit order.
bool ReadEntityRecords(TBitReader& bits, const TDeltaSnapshot& snapshot, bool delta,
                       bool flagAfterCustom, std::vector<TPacketEntity>* out,
                       TFieldSelection* placeFields = nullptr, TPlayerPlaces* places = nullptr) {
    // The bit order is tested once per list, and each templated walk then reads its records
    // without testing it again.
    if (bits.Order() == TBitOrder::LowFirst)
        return ReadEntityRecordsIn<TBitOrder::LowFirst>(bits, snapshot, delta, flagAfterCustom, out,
                                                        placeFields, places);
    return ReadEntityRecordsIn<TBitOrder::HighFirst>(bits, snapshot, delta, flagAfterCustom, out,
                                                     placeFields, places);
}

// The events of an event message, each kept in out unless it is null; false
// when arguments come without their description.
bool ReadEvents(TBitReader& bits, const TDeltaSnapshot& snapshot,
                std::vector<THLDemoServerMessage_3::TEvent>* out) {
    const TDeltaDescriptionPtr& description = snapshot.Description(kEventDescription);
    THLDemoServerMessage_3::TEvent skipped;
    // The count has 5 bits, so a message carries at most 31 events.
    const uint32_t count = bits.ReadBits(5);
    for (uint32_t i = 0; i < count; ++i) {
        // When nothing is kept, every event is read into one local that is reset to defaults each
        // time.
        THLDemoServerMessage_3::TEvent& event = out ? out->emplace_back() : (skipped = {});
        event.EventIndex = static_cast<uint16_t>(bits.ReadBits(10));
        event.HasPacketIndex = bits.ReadBit();
        if (event.HasPacketIndex) {
            event.PacketIndex = static_cast<uint16_t>(bits.ReadBits(11));
            event.HasArguments = bits.ReadBit();
            if (event.HasArguments) {
                // Returning here leaves the remaining events unread, and the whole message fails.
                if (!description)
                    return false;
                ReadOrSkipDelta(bits, description, snapshot.Time, out ? &event.Arguments : nullptr);
            }
        }
        event.HasFireTime = bits.ReadBit();
        if (event.HasFireTime)
            event.FireTime = static_cast<uint16_t>(bits.ReadBits(16));
    }
    return true;
}

// A clientdata body after its delta sequence, kept in out unless it is null;
// false when it cannot be read with weaponIndexBits.
bool ReadClientData(TBitReader& bits, const TDeltaSnapshot& snapshot, int weaponIndexBits,
                    THLDemoServerMessage_15::TBody* out) {
    // The weapon description is only needed once a weapon entry appears, so a body without weapons
    // reads without weapon_data_t.
    const TDeltaDescriptionPtr& client = snapshot.Description(kClientDataDescription);
    const TDeltaDescriptionPtr& weapon = snapshot.Description(kWeaponDataDescription);
    if (!client)
        return false;
    ReadOrSkipDelta(bits, client, snapshot.Time, out ? &out->ClientData : nullptr);
    // Each weapon entry is preceded by a 1 bit, and a 0 bit ends the list. The Overrun test stops
    // the loop once reads have passed the end.
    while (bits.ReadBit()) {
        if (!weapon || bits.Overrun())
            return false;
        THLDemoServerMessage_15::TWeapon skipped;
        THLDemoServerMessage_15::TWeapon& entry = out ? out->Weapons.emplace_back() : skipped;
        entry.Index = static_cast<uint8_t>(bits.ReadBits(weaponIndexBits));
        ReadOrSkipDelta(bits, weapon, snapshot.Time, out ? &entry.Data : nullptr);
    }
    return !bits.Overrun();
}

} // namespace

// ---- id 3, event

void THLDemoServerMessage_3::ReadFull(TFullReadContext& context) {
    // The snapshot is taken before reading, so a later decoding uses the descriptions and time of
    // this moment.
    TDeltaSnapshot snapshot = context.State.Snapshot();
    TBitPart part(context);
    // A walk without output checks the descriptions and finds the body's end; the values are
    // decoded only in Events.
    if (!ReadEvents(part.Reader(), snapshot, nullptr)) {
        context.CannotPlace = true;
        return;
    }
    part.Finish();
    Kept = {part.Keep(), std::move(snapshot)};
}

std::vector<THLDemoServerMessage_3::TEvent> THLDemoServerMessage_3::Events() const {
    std::vector<TEvent> events;
    TBitReader bits = Kept.Bits.Reader();
    ReadEvents(bits, Kept.Snapshot, &events);
    return events;
}

void THLDemoServerMessage_3::VisitFields(TFieldVisitor& visitor) const {
    const std::vector<TEvent> events = Events();
    visitor.BeginObject("events");
    for (size_t i = 0; i < events.size(); ++i) {
        const TEvent& event = events[i];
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
    TDeltaSnapshot snapshot = context.State.Snapshot();
    // Checked before reading, because SkipDelta below dereferences the description.
    if (!snapshot.Description(kEventDescription)) {
        context.CannotPlace = true;
        return;
    }
    TBitPart part(context);
    TBitReader& bits = part.Reader();
    EventIndex = static_cast<uint16_t>(bits.ReadBits(10));
    // The arguments are only skipped here; Arguments decodes them from the kept bits when asked.
    SkipDelta(bits, *snapshot.Description(kEventDescription));
    HasDelay = bits.ReadBit();
    if (HasDelay)
        Delay = static_cast<uint16_t>(bits.ReadBits(16));
    part.Finish();
    Kept = {part.Keep(), std::move(snapshot)};
}

TDelta THLDemoServerMessage_21::Arguments() const {
    const TDeltaDescriptionPtr& description = Kept.Snapshot.Description(kEventDescription);
    if (!description)
        return {};
    TBitReader bits = Kept.Bits.Reader();
    // Passes the 10-bit event index at the start of the kept bits.
    bits.SkipBits(10);
    return ReadDelta(bits, description, Kept.Snapshot.Time);
}

void THLDemoServerMessage_21::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("eventIndex", EventIndex);
    Arguments().Visit(visitor, "arguments");
    if (HasDelay)
        visitor.Float("delay", static_cast<float>(Delay) / 100.0f);
}

// ---- id 15, clientdata

bool THLDemoServerMessage_15::ReadBody(TFullReadContext& context, int weaponIndexBits) {
    // The snapshot records the width that was tried, so Body reads again with the same weapon
    // index bits.
    TDeltaSnapshot snapshot = context.State.Snapshot();
    snapshot.WeaponIndexBits = static_cast<uint8_t>(weaponIndexBits);
    const size_t start = static_cast<size_t>(context.Stream.Position());
    // The body is read straight from the block, not through a TBitPart. The stream moves only when
    // the read succeeds, so a failed try leaves it in place for the retry.
    TBitReader bits(context.Block, context.BlockSize, start, context.State.BitOrder());
    HasDeltaSequence = bits.ReadBit();
    if (HasDeltaSequence)
        DeltaSequence = static_cast<uint8_t>(bits.ReadBits(8));
    if (!ReadClientData(bits, snapshot, weaponIndexBits, nullptr) ||
        bits.AlignedBytePosition() > context.BlockSize)
        return false;
    const size_t end = bits.AlignedBytePosition();
    // Keeps the bytes from start to the rounded-up end, then moves the stream past them.
    Kept = {TKeptBits(context.Block + start, end - start, bits.Order()), std::move(snapshot)};
    context.Stream.Seek(static_cast<int64_t>(end), TSeekOrigin::Beginning);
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
    // Fails only when both widths fail, or when the state already asks for 6 bits and that fails.
    context.CannotPlace = true;
}

THLDemoServerMessage_15::TBody THLDemoServerMessage_15::Body() const {
    TBody body;
    if (!HasBody)
        return body;
    TBitReader bits = Kept.Bits.Reader();
    // Passes the flag bit and, when present, the 8-bit sequence: 9 bits, else 1.
    bits.SkipBits(HasDeltaSequence ? 9 : 1);
    ReadClientData(bits, Kept.Snapshot, Kept.Snapshot.WeaponIndexBits, &body);
    return body;
}

void THLDemoServerMessage_15::VisitFields(TFieldVisitor& visitor) const {
    if (!HasBody)
        return;
    if (HasDeltaSequence)
        visitor.UInt("deltaSequence", DeltaSequence);
    const TBody body = Body();
    body.ClientData.Visit(visitor, "clientData");
    visitor.BeginObject("weapons");
    for (const TWeapon& weapon : body.Weapons)
        weapon.Data.Visit(visitor, std::to_string(weapon.Index).c_str());
    visitor.EndObject();
}

// ---- id 22, spawnbaseline

void THLDemoServerMessage_22::ReadFull(TFullReadContext& context) {
    const TDeltaSnapshot snapshot = context.State.Snapshot();
    const TEntityDescriptions descriptions(snapshot);
    TBitPart part(context);
    TBitReader& bits = part.Reader();
    // The baselines end at 16 one bits; the loop also fails when the data runs out first.
    while (bits.PeekBits(16) != kBaselineEnd) {
        if (bits.Overrun() || bits.BitsLeft() == 0) {
            context.CannotPlace = true;
            return;
        }
        TBaseline& baseline = Baselines.emplace_back();
        baseline.Number = static_cast<uint16_t>(bits.ReadBits(11));
        baseline.EntityType = static_cast<uint8_t>(bits.ReadBits(2));
        // Types with the low bit clear (0 and 2) use the custom description; 1 and 3 use the
        // player or entity one by number.
        const bool custom = (baseline.EntityType & 1) == 0;
        const TDeltaDescriptionPtr& description = descriptions.For(baseline.Number, custom);
        if (!description) {
            context.CannotPlace = true;
            return;
        }
        baseline.State = ReadDelta(bits, description, context.State.Time);
    }
    // Consumes the 16-bit end marker that the loop only peeked at.
    bits.ReadBits(16);
    const uint32_t instanced = bits.ReadBits(6);
    // The count is stored before the description check, so it holds even if this message then
    // fails. Later entity lists read an instanced-baseline bit whenever it is nonzero.
    context.State.InstancedBaselineCount = instanced;
    if (instanced > 0) {
        if (!descriptions.Entity) {
            context.CannotPlace = true;
            return;
        }
        // Instanced baselines always use the entity description, whatever their position.
        for (uint32_t i = 0; i < instanced; ++i)
            InstancedBaselines.push_back(ReadDelta(bits, descriptions.Entity, context.State.Time));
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

// The snapshot is taken by value and moved into Kept, so the list keeps the table of the moment it
// was read.
bool TPacketEntityList::Read(TBitPart& part, TDeltaSnapshot snapshot, bool delta, bool flagAfterCustom,
                             TFieldSelection* placeFields) {
    // Most change lists send no player's place: they keep nothing.
    TPlayerPlaces places;
    // The first walk keeps no records; player places are collected only when the reading asks for
    // them.
    if (!ReadEntityRecords(part.Reader(), snapshot, delta, flagAfterCustom, nullptr, placeFields,
                           placeFields ? &places : nullptr))
        return false;
    if (!places.empty())
        Places = std::make_unique<TPlayerPlaces>(std::move(places));
    part.Finish();
    Kept = {part.Keep(), std::move(snapshot)};
    Delta = delta;
    FlagAfterCustom = flagAfterCustom;
    return true;
}

std::vector<TPacketEntity> TPacketEntityList::Decode() const {
    std::vector<TPacketEntity> entities;
    TBitReader bits = Kept.Bits.Reader();
    // The result is ignored: Read already walked the same bits with the same snapshot
    // successfully.
    ReadEntityRecords(bits, Kept.Snapshot, Delta, FlagAfterCustom, &entities);
    return entities;
}

void TPacketEntityList::Visit(TFieldVisitor& visitor) const {
    visitor.BeginObject("entities");
    for (const TPacketEntity& entity : Decode())
        entity.Visit(visitor);
    visitor.EndObject();
}

namespace {

// The fields of the players' places when the reading keeps them.
TFieldSelection* PlaceFields(TFullReadContext& context) {
    return context.State.KeepPlayerPlaces ? &context.State.PlaceFields : nullptr;
}

} // namespace

void THLDemoServerMessage_40::ReadFull(TFullReadContext& context) {
    // The entity count word is read byte-aligned before the bit part starts.
    EntityCount = THLDemoReader::ReadWord(context.Stream);
    TBitPart part(context);
    // Full lists pass false for flagAfterCustom at any protocol; the extra bit exists only in
    // change lists.
    if (!List.Read(part, context.State.Snapshot(), false, false, PlaceFields(context)))
        context.CannotPlace = true;
}

void THLDemoServerMessage_40::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("entityCount", EntityCount);
    List.Visit(visitor);
}

void THLDemoServerMessage_41::ReadFull(TFullReadContext& context) {
    EntityCount = THLDemoReader::ReadWord(context.Stream);
    // The delta sequence byte is also byte-aligned and comes before the bits.
    DeltaSequence = THLDemoReader::ReadByte(context.Stream);
    TBitPart part(context);
    // Change lists carry the bit after the custom flag only up to protocol 43.
    if (!List.Read(part, context.State.Snapshot(), true, context.State.EntityFlagAfterCustom(),
                   PlaceFields(context)))
        context.CannotPlace = true;
}

void THLDemoServerMessage_41::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("entityCount", EntityCount);
    visitor.UInt("deltaSequence", DeltaSequence);
    List.Visit(visitor);
}

} // namespace orvalin
