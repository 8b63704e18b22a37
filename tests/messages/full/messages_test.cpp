// The decoders of full decoding on small fixtures: each message is decoded
// from a block holding its id and body, and must end exactly at the block's
// end (or be reported as one that cannot be placed).

#include "demo/DemoReader.h"
#include "messages/full/FullBitMessages.h"
#include "messages/full/FullByteMessages.h"
#include "messages/full/FullDeltaMessages.h"
#include "messages/full/FullMessageTable.h"
#include "messages/full/FullTempEntities.h"

#include "FullDeltaWriter.h"
#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvalin {
namespace {

using demobuilder::TBits;
using demobuilder::TBytes;
using testsupport::WriteDeltaMask;
using testsupport::WriteSignedBits;

// CannotPlace, End and Size let each test check that a message either ended exactly at the block's
// end or was refused.
struct TDecoded {
    std::unique_ptr<THLDemoServerMessage> Message;
    bool CannotPlace = false;
    int64_t End = 0;
    int64_t Size = 0;

    // As records a test failure when the message is not a T.
    template <class T> T& As() {
        auto* typed = dynamic_cast<T*>(Message.get());
        EXPECT_NE(typed, nullptr);
        return *typed;
    }
};

// Decodes the first message of block as the full loop does.
TDecoded Decode(const std::vector<uint8_t>& block, TFullDecodingState& state) {
    TMemoryStream stream(block);
    THLDemoServerMessage provisional;
    // The id byte is read from the stream itself, so the decoder starts at position 1.
    provisional.Id = THLDemoReader::ReadByte(stream);
    const TFullMessageClass* cls = FindFullMessageClass(provisional.Id);
    EXPECT_NE(cls, nullptr) << "id " << int(provisional.Id);
    TDecoded decoded;
    decoded.Message = cls->Create(provisional);
    TFullReadContext context(stream, stream.Data().data(), block.size(), state);
    cls->Read(*decoded.Message, context);
    // A decoder's refusal and a stream that ran short both count as a message that cannot be
    // placed.
    decoded.CannotPlace = context.CannotPlace || stream.RanShortOfBytes();
    decoded.End = stream.Position();
    decoded.Size = static_cast<int64_t>(block.size());
    return decoded;
}

std::vector<uint8_t> Block(uint8_t id, const TBits& bits, const TBytes& prefix = {}) {
    TBytes block;
    // Id byte first, then any byte-sized fields, then the bit part padded to whole bytes.
    block.U8(id).Append(prefix).Append(bits.Bytes());
    return block.Data;
}

TDeltaDescription OneField(const char* table, const char* field, uint32_t type, uint32_t bits) {
    // One field of the given type and width, with Size 1 and both factors 1.
    return TDeltaDescription{table, {{field, type, 0, 1, bits, 1.0f, 1.0f}}};
}

// Distinct widths, so that a delta read with the wrong table misses the end.
void AddTables(TFullDecodingState& state) {
    // The widths 10, 8, 6, 9, 7 and 11 all differ, so reading with the wrong table moves the end.
    state.SetDescription(OneField("entity_state_t", "modelindex", DT_SHORT, 10));
    state.SetDescription(OneField("entity_state_player_t", "frame", DT_BYTE, 8));
    state.SetDescription(OneField("custom_entity_state_t", "rendermode", DT_BYTE, 6));
    state.SetDescription(OneField("clientdata_t", "health", DT_INTEGER | DT_SIGNED, 9));
    state.SetDescription(OneField("weapon_data_t", "m_iClip", DT_INTEGER, 7));
    state.SetDescription(OneField("event_t", "entindex", DT_INTEGER, 11));
}

// ---- sound

struct SoundCase {
    uint16_t Flags;
    const char* Label;
};

class FullSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(FullSound, ReadsEachOptionalFieldOnlyWithItsFlag) {
    const uint16_t flags = GetParam().Flags;
    TBits bits;
    // 9 bits of flags. Bit 1 brings volume, 2 attenuation, 4 a 16-bit sound index instead of 8
    // bits, and 8 pitch.
    bits.Bits(flags, 9);
    if (flags & 1)
        bits.Bits(200, 8);
    if (flags & 2)
        bits.Bits(128, 8);
    // Channel 6 in 3 bits and entity 1234 in 11 bits are always present.
    bits.Bits(6, 3).Bits(1234, 11);
    bits.Bits(flags & 4 ? 40000 : 170, flags & 4 ? 16 : 8);
    bits.Bits(0b001, 3).Bit(true).Bit(false).Bit(false).Bits(100, 12); // origin x = 100
    if (flags & 8)
        bits.Bits(90, 8);
    TFullDecodingState state;
    TDecoded decoded = Decode(Block(6, bits), state);
    ASSERT_FALSE(decoded.CannotPlace);
    EXPECT_EQ(decoded.End, decoded.Size);
    auto& sound = decoded.As<THLDemoServerMessage_6>();
    EXPECT_EQ(sound.Flags, flags);
    // Without their flags, volume, attenuation and pitch fall back to 255, 0 and 100.
    EXPECT_EQ(sound.Volume, flags & 1 ? 200 : 255);
    EXPECT_EQ(sound.Attenuation, flags & 2 ? 128 : 0);
    EXPECT_EQ(sound.Channel, 6);
    EXPECT_EQ(sound.Entity, 1234);
    EXPECT_EQ(sound.SoundIndex, flags & 4 ? 40000 : 170);
    EXPECT_FLOAT_EQ(sound.Origin[0], 100.0f);
    EXPECT_EQ(sound.Pitch, flags & 8 ? 90 : 100);
}

INSTANTIATE_TEST_SUITE_P(FullSound, FullSound,
                         ::testing::Values(SoundCase{0, "none"}, SoundCase{1, "volume"},
                                           SoundCase{2, "attenuation"}, SoundCase{4, "longIndex"},
                                           SoundCase{8, "pitch"}, SoundCase{16 | 32, "sentenceStop"},
                                           SoundCase{0x1FF, "all"}),
                         [](const auto& info) { return std::string(info.param.Label); });

// ---- entities

// Protocol 43 and below pack bits highest first and give a delta entity one
// more bit after its custom flag; the same list at 48 has neither.
class FullEntitiesByProtocol : public ::testing::TestWithParam<uint32_t> {};

TEST_P(FullEntitiesByProtocol, DeltaPacketEntitiesRemoveAndChange) {
    const uint32_t protocol = GetParam();
    // Protocol 43 and below take the high-first order and the extra bit.
    const bool old = protocol <= 43;
    TFullDecodingState state(protocol);
    AddTables(state);
    state.MaxClients = 1;
    TBits bits(old ? TBits::TOrder::HighFirst : TBits::TOrder::LowFirst);
    // The number after "remove" is absolute, and the step of the next entity counts from it: 5 + 2
    // gives 7, and 7 + 2 gives 9.
    bits.Bit(true).Bit(true).Bits(5, 11);   // remove entity 5 (absolute number), no delta
    bits.Bit(false).Bit(false).Bits(2, 6);  // entity 7 (step 2), not removed
    bits.Bit(false);                        // not custom
    if (old)
        bits.Bit(true);                     // the extra bit
    WriteDeltaMask(bits, {0});
    bits.Bits(321, 10);                     // modelindex, entity table
    bits.Bit(false).Bit(false).Bits(2, 6);  // entity 9, nothing sent
    bits.Bit(false);
    if (old)
        bits.Bit(false);
    WriteDeltaMask(bits, {});
    // With MaxClients 1, entity 1 reads with the player table (8-bit frame), while 7 and 9 read
    // with the entity table (10-bit modelindex).
    bits.Bit(false).Bit(true).Bits(1, 11);  // entity 1: the player table
    bits.Bit(false);
    if (old)
        bits.Bit(false);
    WriteDeltaMask(bits, {0});
    bits.Bits(77, 8);
    bits.Bits(0, 16);                       // end of the list
    // Byte prefix: entity count 4 in 16 bits and delta sequence 48. The four records must match
    // that count.
    TDecoded decoded = Decode(Block(41, bits, TBytes().U16(4).U8(48)), state);
    ASSERT_FALSE(decoded.CannotPlace);
    EXPECT_EQ(decoded.End, decoded.Size);
    auto& message = decoded.As<THLDemoServerMessage_41>();
    EXPECT_EQ(message.EntityCount, 4);
    EXPECT_EQ(message.DeltaSequence, 48);
    ASSERT_EQ(message.Entities().size(), 4u);
    EXPECT_EQ(message.Entities()[0].Number, 5);
    EXPECT_TRUE(message.Entities()[0].Remove);
    EXPECT_TRUE(message.Entities()[0].State.Values.empty());
    EXPECT_EQ(message.Entities()[1].Number, 7);
    EXPECT_FALSE(message.Entities()[1].Remove);
    EXPECT_EQ(message.Entities()[1].State.Find("modelindex")->Int, 321);
    EXPECT_EQ(message.Entities()[2].Number, 9);
    EXPECT_TRUE(message.Entities()[2].State.Values.empty());
    EXPECT_EQ(message.Entities()[3].Number, 1);
    EXPECT_EQ(message.Entities()[3].State.Find("frame")->Int, 77);
}

INSTANTIATE_TEST_SUITE_P(FullEntities, FullEntitiesByProtocol, ::testing::Values(48u, 43u),
                         [](const auto& info) { return "Protocol" + std::to_string(info.param); });

TEST(FullEntities, PacketEntitiesNumberFormsAndTables) {
    TFullDecodingState state;
    AddTables(state);
    state.MaxClients = 2;
    TBits bits;
    // A single set bit adds 1 to the previous number, here 0, so the first entity is 1, a player
    // with MaxClients 2.
    bits.Bit(true);                                   // 0 + 1 = 1: a player
    bits.Bit(false).Bit(false);                       // not custom, no offset
    WriteDeltaMask(bits, {0});
    bits.Bits(12, 8);
    bits.Bit(false).Bit(false).Bits(9, 6);            // 1 + 9 = 10
    // Custom, with a 6-bit offset of 3 after the set offset bit. Entity 10 is above the player
    // slots and custom, so it reads with the 6-bit rendermode table.
    bits.Bit(true).Bit(true).Bits(3, 6);              // custom, offset 3
    WriteDeltaMask(bits, {0});
    bits.Bits(5, 6);
    // A clear bit and then a set bit give an 11-bit absolute number.
    bits.Bit(false).Bit(true).Bits(2000, 11);         // absolute 2000
    bits.Bit(false).Bit(false);
    WriteDeltaMask(bits, {});
    bits.Bits(0, 16);
    // Id 40 has only the 16-bit entity count before the bits, with no delta sequence.
    TDecoded decoded = Decode(Block(40, bits, TBytes().U16(3)), state);
    ASSERT_FALSE(decoded.CannotPlace);
    EXPECT_EQ(decoded.End, decoded.Size);
    auto& message = decoded.As<THLDemoServerMessage_40>();
    ASSERT_EQ(message.Entities().size(), 3u);
    EXPECT_EQ(message.Entities()[0].Number, 1);
    EXPECT_EQ(message.Entities()[0].State.Find("frame")->Int, 12);
    EXPECT_EQ(message.Entities()[1].Number, 10);
    EXPECT_TRUE(message.Entities()[1].Custom);
    EXPECT_TRUE(message.Entities()[1].HasOffset);
    EXPECT_EQ(message.Entities()[1].Offset, 3);
    EXPECT_EQ(message.Entities()[1].State.Find("rendermode")->Int, 5);
    EXPECT_EQ(message.Entities()[2].Number, 2000);
    EXPECT_TRUE(message.Entities()[2].State.Values.empty());
}

TEST(FullEntities, BaselineWithInstancedBaselinesAndTheirBitInLaterUpdates) {
    TFullDecodingState state;
    AddTables(state);
    state.MaxClients = 1;
    TBits bits;
    // Each baseline has an 11-bit number and a 2-bit type. Type 1 picks the player or the entity
    // table by number, and type 2 the custom table.
    bits.Bits(1, 11).Bits(1, 2);          // entity 1, normal: player table
    WriteDeltaMask(bits, {0});
    bits.Bits(3, 8);
    bits.Bits(40, 11).Bits(1, 2);         // entity 40, normal: entity table
    WriteDeltaMask(bits, {0});
    bits.Bits(500, 10);
    bits.Bits(41, 11).Bits(2, 2);         // entity 41, a beam: custom table
    WriteDeltaMask(bits, {0});
    bits.Bits(9, 6);
    // 0xFFFF ends the list. A 6-bit count of instanced baselines follows, each read with the
    // entity table.
    bits.Bits(0xFFFF, 16).Bits(1, 6);     // end, one instanced baseline
    WriteDeltaMask(bits, {0});
    bits.Bits(600, 10);
    TDecoded decoded = Decode(Block(22, bits), state);
    ASSERT_FALSE(decoded.CannotPlace);
    EXPECT_EQ(decoded.End, decoded.Size);
    auto& baseline = decoded.As<THLDemoServerMessage_22>();
    ASSERT_EQ(baseline.Baselines.size(), 3u);
    EXPECT_EQ(baseline.Baselines[0].State.Find("frame")->Int, 3);
    EXPECT_EQ(baseline.Baselines[1].State.Find("modelindex")->Int, 500);
    EXPECT_EQ(baseline.Baselines[2].State.Find("rendermode")->Int, 9);
    ASSERT_EQ(baseline.InstancedBaselines.size(), 1u);
    EXPECT_EQ(baseline.InstancedBaselines[0].Find("modelindex")->Int, 600);
    // The count is kept in state because later entity updates depend on it.
    EXPECT_EQ(state.InstancedBaselineCount, 1u);

    // With instanced baselines announced, every record carries the extra bit.
    TBits update;
    update.Bit(false).Bit(true).Bits(40, 11); // entity 40
    update.Bit(false);                        // not custom
    // Once instanced baselines exist, each record has one more bit after its custom flag. Set, it
    // is followed by a 6-bit baseline index.
    update.Bit(true).Bits(0, 6);              // instanced baseline 0
    WriteDeltaMask(update, {});
    update.Bits(0, 16);
    TDecoded next = Decode(Block(41, update, TBytes().U16(1).U8(0)), state);
    ASSERT_FALSE(next.CannotPlace);
    EXPECT_EQ(next.End, next.Size);
    auto& entities = next.As<THLDemoServerMessage_41>();
    ASSERT_EQ(entities.Entities().size(), 1u);
    EXPECT_TRUE(entities.Entities()[0].HasInstancedBaseline);
}

TEST(FullEntities, ValuesAreDecodedWithTheDescriptionsAndPlayerCountOfTheirMoment) {
    TFullDecodingState state;
    AddTables(state);
    state.MaxClients = 1;
    TBits bits;
    bits.Bit(false).Bit(true).Bits(1, 11); // entity 1: a player while one slot is known
    bits.Bit(false);
    WriteDeltaMask(bits, {0});
    bits.Bits(77, 8);
    bits.Bits(0, 16);
    TDecoded decoded = Decode(Block(41, bits, TBytes().U16(1).U8(0)), state);
    ASSERT_FALSE(decoded.CannotPlace);
    // What comes after the message must not change what it meant.
    state.SetDescription(OneField("entity_state_player_t", "frame", DT_BYTE, 4));
    state.StartServer(48, 0);
    // Entities() returns a copy, so the vector stays valid after the message is gone.
    const std::vector<TPacketEntity> entities = decoded.As<THLDemoServerMessage_41>().Entities();
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0].State.Find("frame")->Int, 77);
    EXPECT_EQ(entities[0].State.Description->Fields[0].Bits, 8u);
}

TEST(FullEntities, MissingDescriptionOrDeltaPastTheBlockCannotBePlaced) {
    TFullDecodingState empty;
    TBits bits;
    bits.Bit(true).Bit(false).Bit(false);
    WriteDeltaMask(bits, {});
    bits.Bits(0, 16);
    // Without any description, the entity delta cannot be read and the message is refused.
    EXPECT_TRUE(Decode(Block(40, bits, TBytes().U16(1)), empty).CannotPlace);

    TFullDecodingState state;
    AddTables(state);
    TBits cut;
    cut.Bit(true).Bit(false).Bit(false);
    WriteDeltaMask(cut, {0}); // the 8-bit value and the end marker are missing
    TDecoded decoded = Decode(Block(40, cut, TBytes().U16(1)), state);
    EXPECT_TRUE(decoded.CannotPlace);
    // Even when refused, the stream stands at the block's end, not past it.
    EXPECT_EQ(decoded.End, decoded.Size) << "the stream stands at the block's end";
}

// ---- clientdata

TEST(FullClientData, DeltaSequenceClientDataAndWeapons) {
    TFullDecodingState state;
    AddTables(state);
    TBits bits;
    // A set bit followed by the 8-bit delta sequence 48.
    bits.Bit(true).Bits(48, 8);
    WriteDeltaMask(bits, {0});
    WriteSignedBits(bits, -5, 9);
    // Each weapon is a set bit, a 6-bit index and a delta in weapon_data_t. The final clear bit
    // ends the list.
    bits.Bit(true).Bits(33, 6);
    WriteDeltaMask(bits, {0});
    bits.Bits(30, 7);
    bits.Bit(true).Bits(2, 6);
    WriteDeltaMask(bits, {});
    bits.Bit(false);
    TDecoded decoded = Decode(Block(15, bits), state);
    ASSERT_FALSE(decoded.CannotPlace);
    EXPECT_EQ(decoded.End, decoded.Size);
    auto& client = decoded.As<THLDemoServerMessage_15>();
    EXPECT_EQ(client.DeltaSequence, 48);
    EXPECT_EQ(client.Body().ClientData.Find("health")->Int, -5);
    ASSERT_EQ(client.Body().Weapons.size(), 2u);
    EXPECT_EQ(client.Body().Weapons[0].Index, 33);
    EXPECT_EQ(client.Body().Weapons[0].Data.Find("m_iClip")->Int, 30);
    EXPECT_EQ(client.Body().Weapons[1].Index, 2);
}

TEST(FullClientData, HltvRecordingsCarryOnlyTheId) {
    TFullDecodingState state;
    state.Hltv = true;
    // The block is the id alone: the HLTV state means no body follows.
    TDecoded decoded = Decode({15}, state);
    EXPECT_FALSE(decoded.CannotPlace);
    EXPECT_EQ(decoded.End, 1);
    EXPECT_FALSE(decoded.As<THLDemoServerMessage_15>().HasBody);
}

TEST(FullClientData, Protocol46UsesFiveBitWeaponIndexes) {
    TFullDecodingState state(46);
    AddTables(state);
    TBits bits;
    bits.Bit(false);
    WriteDeltaMask(bits, {});
    // Protocol 46 reads weapon indexes in 5 bits, so 17 comes out whole and the wide flag stays
    // off.
    bits.Bit(true).Bits(17, 5);
    WriteDeltaMask(bits, {});
    bits.Bit(false);
    TDecoded decoded = Decode(Block(15, bits), state);
    ASSERT_FALSE(decoded.CannotPlace);
    EXPECT_EQ(decoded.End, decoded.Size);
    EXPECT_EQ(decoded.As<THLDemoServerMessage_15>().Body().Weapons.at(0).Index, 17);
    EXPECT_FALSE(state.WideWeaponIndex);
}

// ---- events

TEST(FullEvents, EventWithAndWithoutPacketIndexArgumentsAndFireTime) {
    TFullDecodingState state;
    AddTables(state);
    TBits bits;
    // 5-bit event count. Each event has a 10-bit index, a flagged 11-bit packet index, flagged
    // arguments in event_t, and a flagged 16-bit fire time.
    bits.Bits(2, 5);
    bits.Bits(100, 10).Bit(true).Bits(7, 11).Bit(true); // packet index 7, arguments
    WriteDeltaMask(bits, {0});
    bits.Bits(1500, 11);
    bits.Bit(true).Bits(250, 16);                      // fire time 2.5 s
    // The second event clears its flags and carries only its index.
    bits.Bits(101, 10).Bit(false).Bit(false);          // bare event
    TDecoded decoded = Decode(Block(3, bits), state);
    ASSERT_FALSE(decoded.CannotPlace);
    EXPECT_EQ(decoded.End, decoded.Size);
    auto& events = decoded.As<THLDemoServerMessage_3>();
    ASSERT_EQ(events.Events().size(), 2u);
    EXPECT_EQ(events.Events()[0].EventIndex, 100);
    EXPECT_EQ(events.Events()[0].PacketIndex, 7);
    EXPECT_EQ(events.Events()[0].Arguments.Find("entindex")->Int, 1500);
    // The fire time stays the raw 250, not a value in seconds.
    EXPECT_EQ(events.Events()[0].FireTime, 250);
    EXPECT_EQ(events.Events()[1].EventIndex, 101);
    EXPECT_FALSE(events.Events()[1].HasPacketIndex);
}

TEST(FullEvents, ReliableEventAlwaysHasArguments) {
    TFullDecodingState state;
    AddTables(state);
    TBits bits;
    // The reliable event has no flag before its arguments: the mask follows the 10-bit index
    // directly, then a flagged 16-bit delay.
    bits.Bits(12, 10);
    WriteDeltaMask(bits, {0});
    bits.Bits(3, 11);
    bits.Bit(true).Bits(10, 16);
    TDecoded decoded = Decode(Block(21, bits), state);
    ASSERT_FALSE(decoded.CannotPlace);
    EXPECT_EQ(decoded.End, decoded.Size);
    auto& event = decoded.As<THLDemoServerMessage_21>();
    EXPECT_EQ(event.EventIndex, 12);
    EXPECT_EQ(event.Arguments().Find("entindex")->Int, 3);
    EXPECT_EQ(event.Delay, 10);
}

// ---- deltadescription

TEST(FullDeltaDescriptionMessage, KeepsTheDescriptionForLaterMessages) {
    TFullDecodingState state;
    TDecoded decoded = Decode(testsupport::DeltaDescriptionMessage(
                                  "event_t", {{"entindex", DT_INTEGER, 11}, {"fparam1", DT_FLOAT, 8}}),
                              state);
    ASSERT_FALSE(decoded.CannotPlace);
    EXPECT_EQ(decoded.End, decoded.Size);
    EXPECT_EQ(decoded.As<THLDemoFullDeltaDescription>().DeltaName, "event_t");
    // The description is stored in state under its table name, for later deltas to use.
    const TDeltaDescriptionPtr description = state.Description("event_t");
    ASSERT_NE(description, nullptr);
    ASSERT_EQ(description->Fields.size(), 2u);
    EXPECT_EQ(description->Fields[1].Name, "fparam1");
}

// ---- pings and resources

TEST(FullBitMessages, PingsUntilTheEndBitInTheBitOrderOfTheProtocol) {
    for (const uint32_t protocol : {48u, 43u}) {
        // The same values are written in the bit order of each protocol, and both must decode
        // alike.
        TBits bits(protocol <= 43 ? TBits::TOrder::HighFirst : TBits::TOrder::LowFirst);
        // Each ping is a set bit, a 5-bit slot, a 12-bit ping and a 7-bit loss. A clear bit ends
        // the list.
        bits.Bit(true).Bits(3, 5).Bits(120, 12).Bits(2, 7);
        bits.Bit(true).Bits(30, 5).Bits(1234, 12).Bits(100, 7);
        bits.Bit(false);
        TFullDecodingState state(protocol);
        TDecoded decoded = Decode(Block(17, bits), state);
        ASSERT_FALSE(decoded.CannotPlace) << protocol;
        EXPECT_EQ(decoded.End, decoded.Size) << protocol;
        auto& pings = decoded.As<THLDemoServerMessage_17>();
        ASSERT_EQ(pings.Pings.size(), 2u) << protocol;
        EXPECT_EQ(pings.Pings[1].Slot, 30) << protocol;
        EXPECT_EQ(pings.Pings[1].Ping, 1234) << protocol;
        EXPECT_EQ(pings.Pings[1].Loss, 100) << protocol;
    }
}

TEST(FullBitMessages, ResourceListWithHashReservedDataAndConsistencyList) {
    TBits bits;
    // 12-bit resource count of 2.
    bits.Bits(2, 12);
    // Type, name, 12-bit index, 24-bit download size and 3-bit flags. Flags 5 bring the 16 hash
    // bytes that follow, and the second resource's flags of 0 bring none.
    bits.Bits(2, 4).String("models/player.mdl").Bits(7, 12).Bits(123456, 24).Bits(5, 3);
    for (int i = 0; i < 16; ++i)
        bits.Bits(static_cast<uint32_t>(i), 8);
    // A set bit brings 32 reserved bytes. The second resource's clear bit brings nothing.
    bits.Bit(true);
    for (int i = 0; i < 32; ++i)
        bits.Bits(0xAA, 8);
    bits.Bits(0, 4).String("a.wav").Bits(8, 12).Bits(0, 24).Bits(0, 3).Bit(false);
    bits.Bit(true);                              // consistency list
    // Each consistency entry is a set bit, then either a clear bit and a 10-bit absolute index or
    // a set bit and a 5-bit step. 700 + 5 gives 705, and a clear bit ends the list.
    bits.Bit(true).Bit(false).Bits(700, 10);     // absolute 700
    bits.Bit(true).Bit(true).Bits(5, 5);         // step to 705
    bits.Bit(false);
    TFullDecodingState state;
    TDecoded decoded = Decode(Block(43, bits), state);
    ASSERT_FALSE(decoded.CannotPlace);
    EXPECT_EQ(decoded.End, decoded.Size);
    const THLDemoServerMessage_43::TBody list = decoded.As<THLDemoServerMessage_43>().Body();
    ASSERT_EQ(list.Resources.size(), 2u);
    EXPECT_EQ(list.Resources[0].FileName, "models/player.mdl");
    EXPECT_EQ(list.Resources[0].DownloadSize, 123456u);
    EXPECT_TRUE(list.Resources[0].HasHash);
    EXPECT_EQ(list.Resources[0].Hash[15], 15);
    EXPECT_TRUE(list.Resources[0].HasReserved);
    EXPECT_EQ(list.Resources[1].FileName, "a.wav");
    EXPECT_EQ(list.Consistency, (std::vector<uint16_t>{700, 705}));
}

// ---- byte-mode messages

struct ByteCase {
    const char* Label;
    std::vector<uint8_t> Block;
    bool Placed;
};

class FullByteMessage : public ::testing::TestWithParam<ByteCase> {};

TEST_P(FullByteMessage, ConsumesExactlyItsBody) {
    TFullDecodingState state;
    TDecoded decoded = Decode(GetParam().Block, state);
    // Each case must come out placed or refused as labelled. Only placed ones must end exactly at
    // the block's end.
    EXPECT_EQ(!decoded.CannotPlace, GetParam().Placed);
    if (GetParam().Placed) {
        EXPECT_EQ(decoded.End, decoded.Size);
    }
}

// The PastTheBlock cases announce one byte more than they carry. hltvListen is listed as refused,
// and timescaleCut has a one-byte body.
INSTANTIATE_TEST_SUITE_P(
    FullByteMessage, FullByteMessage,
    ::testing::Values(
        ByteCase{"disconnect", TBytes().U8(2).String("bye"), true},
        ByteCase{"setangle", TBytes().U8(10).I16(1).I16(2).I16(3), true},
        ByteCase{"cdtrack", TBytes().U8(32).U8(2).U8(3), true},
        ByteCase{"addangle", TBytes().U8(38).I16(16384), true},
        ByteCase{"newmovevars", TBytes().U8(44).Fill(97).String("desert"), true},
        ByteCase{"spawnstaticPlain", TBytes().U8(20).Fill(16).U8(0), true},
        ByteCase{"spawnstaticRendered", TBytes().U8(20).Fill(16).U8(2).Fill(5), true},
        ByteCase{"restore", TBytes().U8(33).String("save").U8(2).String("c1a0").String("c1a1"), true},
        ByteCase{"customizationNoHash", TBytes().U8(46).U8(1).U8(3).String("x").U16(1).U32(2).U8(0), true},
        ByteCase{"customizationHash", TBytes().U8(46).U8(1).U8(3).String("x").U16(1).U32(2).U8(4).Fill(16), true},
        ByteCase{"voiceinit", TBytes().U8(52).String("voice_speex").U8(5), true},
        ByteCase{"voicedata", TBytes().U8(53).U8(1).U16(3).Fill(3, 9), true},
        ByteCase{"voicedataPastTheBlock", TBytes().U8(53).U8(1).U16(4).Fill(3, 9), false},
        ByteCase{"execWithClass", TBytes().U8(59).U8(1).U8(4), true},
        ByteCase{"execWithout", TBytes().U8(59).U8(0), true},
        ByteCase{"newusermsgFullName", TBytes().U8(39).U8(64).U8(255).Chars("SixteenCharsName", 16), true},
        ByteCase{"hltvActive", TBytes().U8(50).U8(0), true},
        ByteCase{"hltvStatus", TBytes().U8(50).U8(1).U16(1).U32(2).U32(3), true},
        ByteCase{"hltvListen", TBytes().U8(50).U8(2).String("x"), false},
        ByteCase{"directorLong", TBytes().U8(51).U8(11).Fill(11), true},
        ByteCase{"directorShort", TBytes().U8(51).U8(1).U8(3), true},
        ByteCase{"directorPastTheBlock", TBytes().U8(51).U8(12).Fill(11), false},
        ByteCase{"sendcvarvalue2", TBytes().U8(58).U32(9).String("fps_max"), true},
        ByteCase{"timescaleCut", TBytes().U8(55).U8(0), false}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(FullByteMessage, NewUserMsgNameFillingTheFieldKeepsTheDescriptorExact) {
    TFullDecodingState state;
    // The 16-character name fills the field with no terminator, and the trailing byte must stay
    // unread.
    TDecoded decoded = Decode(TBytes().U8(39).U8(70).U8(4).Chars("SixteenCharsName", 16).U8(1), state);
    auto& descriptor = decoded.As<THLDemoServerMessage_39>();
    EXPECT_EQ(descriptor.MsgName, "SixteenCharsName");
    EXPECT_EQ(descriptor.MsgSize, 4);
    // 1 id byte, 1 user message id byte, 1 size byte and 16 name bytes make 19.
    EXPECT_EQ(decoded.End, 19);
}

TEST(FullByteMessage, HltvActiveMarksTheRecording) {
    TFullDecodingState state;
    Decode(TBytes().U8(50).U8(0), state);
    EXPECT_TRUE(state.Hltv);
}

TEST(FullByteMessage, DirectorKeepsThePlainFields) {
    TFullDecodingState state;
    // Length 11 covers command 8, 0x80, two zero fields and 1. Data keeps all 11 bytes besides the
    // plain fields.
    TDecoded decoded = Decode(TBytes().U8(51).U8(11).U8(8).U16(0x80).U16(0).U32(0).U16(1), state);
    auto& director = decoded.As<THLDemoFullDirector>();
    EXPECT_EQ(director.Length, 11);
    EXPECT_EQ(director.Command, 8);
    EXPECT_EQ(director.Value1, 0x80);
    EXPECT_EQ(director.Data.size(), 11u);
}

// ---- temporary entities

struct TempEntityCase {
    uint8_t Type;
    size_t BodyBytes;
};

class FullTempEntity : public ::testing::TestWithParam<TempEntityCase> {};

TEST_P(FullTempEntity, EveryDefinedTypeConsumesItsBody) {
    const TempEntityCase& c = GetParam();
    TFullDecodingState state;
    // Zero bodies: BSPDECAL without a model, TEXTMESSAGE with effect 0 and an empty text.
    TDecoded decoded = Decode(TBytes().U8(23).U8(c.Type).Fill(c.BodyBytes), state);
    ASSERT_FALSE(decoded.CannotPlace) << "type " << int(c.Type);
    EXPECT_EQ(decoded.End, decoded.Size) << "type " << int(c.Type);
    // The decoded event keeps the type byte it was read with.
    EXPECT_EQ(decoded.As<THLDemoServerMessage_23>().Event->EventType, c.Type);
}

INSTANTIATE_TEST_SUITE_P(
    FullTempEntity, FullTempEntity,
    ::testing::Values(
        TempEntityCase{0, 24}, TempEntityCase{1, 20}, TempEntityCase{2, 6}, TempEntityCase{3, 11},
        TempEntityCase{4, 6}, TempEntityCase{5, 10}, TempEntityCase{6, 12}, TempEntityCase{7, 17},
        TempEntityCase{8, 16}, TempEntityCase{9, 6}, TempEntityCase{10, 6}, TempEntityCase{11, 6},
        TempEntityCase{12, 8}, TempEntityCase{13, 10}, TempEntityCase{14, 9}, TempEntityCase{15, 19},
        TempEntityCase{16, 0}, TempEntityCase{17, 10}, TempEntityCase{18, 16}, TempEntityCase{19, 24},
        TempEntityCase{20, 24}, TempEntityCase{21, 24}, TempEntityCase{22, 10}, TempEntityCase{23, 11},
        TempEntityCase{24, 16}, TempEntityCase{25, 19}, TempEntityCase{26, 0}, TempEntityCase{27, 12},
        TempEntityCase{28, 16}, TempEntityCase{29, 21}, TempEntityCase{30, 17}, TempEntityCase{31, 17},
        TempEntityCase{99, 2}, TempEntityCase{100, 10}, TempEntityCase{101, 14},
        TempEntityCase{102, 12}, TempEntityCase{103, 14}, TempEntityCase{104, 9},
        TempEntityCase{105, 5}, TempEntityCase{106, 17}, TempEntityCase{107, 13},
        TempEntityCase{108, 24}, TempEntityCase{109, 9}, TempEntityCase{110, 17},
        TempEntityCase{111, 7}, TempEntityCase{112, 10}, TempEntityCase{113, 19},
        TempEntityCase{114, 19}, TempEntityCase{115, 12}, TempEntityCase{116, 7},
        TempEntityCase{117, 7}, TempEntityCase{118, 9}, TempEntityCase{119, 16},
        TempEntityCase{120, 18}, TempEntityCase{121, 6}, TempEntityCase{122, 10},
        TempEntityCase{123, 13}, TempEntityCase{124, 7}, TempEntityCase{125, 1},
        TempEntityCase{126, 18}, TempEntityCase{127, 15}));

TEST(FullTempEntity, UndefinedTypesCannotBePlaced) {
    // Types 32 to 98 and above 127 are not defined. They are refused even with 30 bytes of body.
    for (int type : {32, 98, 128, 255}) {
        TFullDecodingState state;
        EXPECT_TRUE(Decode(TBytes().U8(23).U8(static_cast<uint8_t>(type)).Fill(30), state).CannotPlace)
            << type;
    }
}

TEST(FullTempEntity, TextMessageEffectTimeOnlyForEffectTwo) {
    TBytes body;
    // 1 byte and two 16-bit values come before the effect byte.
    body.U8(1).I16(0).I16(0);
    TFullDecodingState state;
    TDecoded plain = Decode(TBytes().U8(23).U8(29).Append(TBytes(body).U8(0).Fill(14)).String("hi"), state);
    EXPECT_EQ(plain.End, plain.Size);
    auto& text = dynamic_cast<THLDemoTempEntityEvent_TEXTMESSAGE&>(*plain.As<THLDemoServerMessage_23>().Event);
    EXPECT_EQ(text.Text, "hi");
    // Effect 2 adds the 16-bit FxTime 300 between the 14 filler bytes and the text.
    TDecoded fx = Decode(TBytes().U8(23).U8(29).Append(TBytes(body).U8(2).Fill(14).U16(300)).String("yo"), state);
    EXPECT_EQ(fx.End, fx.Size);
    auto& withFx = dynamic_cast<THLDemoTempEntityEvent_TEXTMESSAGE&>(*fx.As<THLDemoServerMessage_23>().Event);
    EXPECT_EQ(withFx.FxTime, 300);
    EXPECT_EQ(withFx.Text, "yo");
}

} // namespace
} // namespace orvalin
