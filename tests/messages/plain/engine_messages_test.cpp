// Engine message bodies: what each class reads and how many bytes it consumes.
#include "demobuilder/DemoBuilder.h"
#include "messages/plain/EngineMessages.h"
#include "messages/MessageBlock.h"
#include "messages/plain/MessageDispatch.h"
#include "messages/MessageNames.h"

#include <gtest/gtest.h>

#include <memory>

using namespace orvalin;
using orvalin::demobuilder::TBytes;

namespace {

// Each test builds a fresh stream over its own bytes, so Position() afterwards counts exactly what
// one decode consumed.
TMemoryStream StreamOf(const TBytes& bytes) { return TMemoryStream(bytes.Bytes()); }

// Makes the dispatch table's class for the id and decodes the body as the loop does.
std::unique_ptr<THLDemoServerMessage> Decode(uint8_t id, TMemoryStream& stream) {
    // EXPECT_NE only records a failure and does not stop the helper, so callers pass ids that the
    // table covers; DispatchTable below lists which ids those are.
    const TServerMessageClass* cls = FindServerMessageClass(id);
    EXPECT_NE(cls, nullptr) << int(id);
    // Create receives a provisional base message holding the id and name and returns the concrete
    // class, and the Id check below shows the id carries over into it.
    THLDemoServerMessage provisional;
    provisional.Id = id;
    provisional.Name = ServerMessageName(id);
    auto message = cls->Create(provisional);
    // Only classes marked ReadFromStream read their body here; a class with any other mode leaves
    // the stream untouched in this helper, so it counts as consuming nothing.
    if (cls->Body == TBodyDecoding::ReadFromStream)
        message->ReadFromStream(stream);
    EXPECT_EQ(message->Id, id);
    // Every id decoded through this helper must report the "engine" kind.
    EXPECT_STREQ(message->Kind(), "engine");
    return message;
}

// Downcasts to the class a test expects for the id, and a mismatch shows up as a failed EXPECT.
template <class T> T& As(const std::unique_ptr<THLDemoServerMessage>& message) {
    auto* typed = dynamic_cast<T*>(message.get());
    EXPECT_NE(typed, nullptr);
    return *typed;
}

// Consumed is where the stream must stand after decoding. Bodies carry trailing bytes beyond it,
// so a class that reads too far is caught.
struct TBodyCase {
    const char* Label;
    uint8_t Id;
    TBytes Body;
    int64_t Consumed;
};

class EngineBodySize : public ::testing::TestWithParam<TBodyCase> {};

// Only the stream position is checked, so this tests how much each class reads, not what it
// stores.
TEST_P(EngineBodySize, ConsumesExactlyItsBody) {
    const TBodyCase& c = GetParam();
    TMemoryStream stream = StreamOf(c.Body);
    Decode(c.Id, stream);
    EXPECT_EQ(stream.Position(), c.Consumed);
}

// Worked sizes: director is a length byte, a command byte, two 16-bit values and a 32-bit value,
// 1+1+2+2+4=10. spawnstaticsound is three 16-bit origin words, a 16-bit sound index, volume,
// attenuation, a 16-bit entity index, pitch and flags, 14. newusermsg's name fills a 16-byte
// field, so 7 chars+NUL+8 pad and 15 chars+NUL both give 1+1+16=18, but 16 chars still need their
// NUL, 19. serverinfo counts each string with its NUL (cstrike 8, host 5, map 18, empty 1), and an
// extra flag of 1 adds a length byte and a 16-byte hash.
INSTANTIATE_TEST_SUITE_P(
    Bodies, EngineBodySize,
    ::testing::Values(
        TBodyCase{"nop", 1, TBytes{1, 2, 3}, 0},
        TBodyCase{"disconnect", 2, TBytes{1, 2, 3}, 0},
        TBodyCase{"intermission", 30, TBytes{1, 2, 3}, 0},
        TBodyCase{"cdtrack", 32, TBytes{1, 2, 3}, 0},
        TBodyCase{"version", 4, TBytes().U32(48).U8(9), 4},
        TBodyCase{"director_length_2", 51, TBytes().U8(2).Fill(11, 7), 10},
        TBodyCase{"spawnstaticsound", 29, TBytes().Fill(20, 1), 14},
        TBodyCase{"weaponanim", 35, TBytes{1, 2, 3}, 2},
        TBodyCase{"roomtype", 37, TBytes{1, 2, 3}, 2},
        TBodyCase{"addangle", 38, TBytes{1, 2, 3, 4}, 3},
        TBodyCase{"newusermsg_7_chars", 39, TBytes().U8(64).U8(255).String("SayText").Fill(8, 0xEE).U8(1), 18},
        TBodyCase{"newusermsg_15_chars", 39, TBytes().U8(64).U8(255).String("ABCDEFGHIJKLMNO").U8(1), 18},
        TBodyCase{"newusermsg_16_chars", 39, TBytes().U8(64).U8(255).String("ABCDEFGHIJKLMNOP").U8(1), 19},
        TBodyCase{"sendextrainfo", 54, TBytes().String("x").U8(1).U8(9), 3},
        TBodyCase{"serverinfo_extra_0", 11, TBytes().U32(48).U32(1).U32(2).Fill(16).U8(32).U8(1).U8(0)
                                                .String("cstrike").String("host").String("maps/de_dust2.bsp")
                                                .String("").U8(0).U8(0xAA), 4 * 3 + 16 + 3 + 8 + 5 + 18 + 1 + 1},
        TBodyCase{"serverinfo_extra_1_length_0", 11, TBytes().U32(48).U32(1).U32(2).Fill(16).U8(32).U8(1).U8(0)
                                                .String("cstrike").String("host").String("maps/de_dust2.bsp")
                                                .String("").U8(1).U8(0).Fill(16, 0x11).U8(0xAA),
                  4 * 3 + 16 + 3 + 8 + 5 + 18 + 1 + 1 + 1 + 16}),
    [](const auto& info) { return std::string(info.param.Label); });

// At protocol 44 the string after the game directory is the map file name. At 45 a host name comes
// first, so the same bytes land one field later.
TEST(ServerInfo, ProtocolBelow45HasNoHostName) {
    for (uint32_t protocol : {44u, 45u}) {
        TMemoryStream stream = StreamOf(TBytes()
                                            .U32(protocol)
                                            .U32(7)
                                            .U32(0xDEADBEEF)
                                            .Fill(16, 0x5A)
                                            .U8(32)
                                            .U8(3)
                                            .U8(1)
                                            .String("cstrike")
                                            .String("second")
                                            .String("third")
                                            .String("fourth")
                                            .U8(1)
                                            .U8(3)
                                            .Text(std::string_view("a\0b", 3))
                                            .Fill(16, 0x22));
        auto message = Decode(11, stream);
        const auto& info = As<THLDemoServerMessage_11>(message);
        SCOPED_TRACE(protocol);
        EXPECT_EQ(info.SpawnCount, 7u);
        EXPECT_EQ(info.MapChecksum, 0xDEADBEEFu);
        EXPECT_EQ(info.ClientDllHash[15], 0x5A);
        EXPECT_EQ(info.MaxPlayers, 32);
        EXPECT_EQ(info.PlayerIndex, 3);
        EXPECT_EQ(info.GameDir, "cstrike");
        if (protocol == 44) {
            EXPECT_EQ(info.HostName, "");
            EXPECT_EQ(info.MapFileName, "second");
            EXPECT_EQ(info.MapCycle, "third");
            // "fourth" is then taken as the extra flag and what follows.
            EXPECT_EQ(info.ExtraFlag, 'f');
        } else {
            EXPECT_EQ(info.HostName, "second");
            EXPECT_EQ(info.MapFileName, "third");
            EXPECT_EQ(info.MapCycle, "fourth");
            // With ExtraFlag 1 the length byte 3 is read, then exactly three data bytes including
            // the embedded NUL, then the 16-byte hash, which ends the body.
            EXPECT_EQ(info.ExtraFlag, 1);
            EXPECT_EQ(info.ExtraLength, 3);
            EXPECT_EQ(info.ExtraData, std::string("a\0b", 3));
            EXPECT_EQ(info.ExtraHash[0], 0x22);
            EXPECT_EQ(stream.Position(), stream.Size());
        }
    }
}

// UserId is read as unsigned 32 bits, so 0xFFFFFFFF stays 4294967295 rather than becoming -1.
TEST(UpdateUserInfo, ReadsAllFieldsAndAnUnsignedUserId) {
    TMemoryStream stream = StreamOf(
        TBytes().U8(5).U32(0xFFFFFFFF).String("\\name\\Bob").Fill(16, 0x33).U8(0x99));
    auto message = Decode(13, stream);
    const auto& info = As<THLDemoServerMessage_13>(message);
    EXPECT_EQ(info.Slot, 5);
    EXPECT_EQ(info.UserId, 4294967295u);
    EXPECT_EQ(info.UserInfo, "\\name\\Bob");
    EXPECT_EQ(info.UserHash[0], 0x33);
    // The slot takes 1, UserId 4, the 9-char user info with its NUL 10, and the hash 16; the
    // trailing 0x99 stays unread.
    EXPECT_EQ(stream.Position(), 1 + 4 + 10 + 16);
}

// Origin words are stored divided by 8 as unsigned values: 0xFFF8=65528 gives 8191, 0x8000=32768
// gives 4096, and 8 gives 1. Volume is divided by 255 (255 gives 1, 254 gives 0) and attenuation
// by 64 (64 gives 1, 255 gives 3, 63 gives 0), each rounded down.
TEST(SpawnStaticSound, StoresDescaledValues) {
    struct TCase {
        uint16_t Word;
        uint8_t VolumeByte, AttenuationByte;
        uint16_t Origin;
        uint8_t Volume, Attenuation;
    };
    for (const TCase& c : {TCase{0xFFF8, 255, 64, 8191, 1, 1}, TCase{0x0010, 254, 255, 2, 0, 3},
                           TCase{0x8000, 0, 63, 4096, 0, 0}}) {
        TMemoryStream stream = StreamOf(
            TBytes().U16(c.Word).U16(8).U16(16).U16(300).U8(c.VolumeByte).U8(c.AttenuationByte).U16(77).U8(100).U8(4));
        auto message = Decode(29, stream);
        const auto& sound = As<THLDemoServerMessage_29>(message);
        EXPECT_EQ(sound.Origin[0], c.Origin);
        EXPECT_EQ(sound.Origin[1], 1);
        EXPECT_EQ(sound.Origin[2], 2);
        EXPECT_EQ(sound.SoundIndex, 300);
        EXPECT_EQ(sound.Volume, c.Volume);
        EXPECT_EQ(sound.Attenuation, c.Attenuation);
        EXPECT_EQ(sound.EntityIndex, 77);
        EXPECT_EQ(sound.Pitch, 100);
        EXPECT_EQ(sound.Flags, 4);
    }
}

TEST(SmallMessages, DecodeTheirFields) {
    {
        // Angle bytes scale by 360/256, so 64 gives 90 and 255 gives 255*360/256 = 358.59375.
        TMemoryStream stream = StreamOf(TBytes{0, 64, 255});
        auto message = Decode(38, stream);
        const auto& angles = As<THLDemoServerMessage_38>(message).Angles;
        EXPECT_FLOAT_EQ(angles[0], 0.0f);
        EXPECT_FLOAT_EQ(angles[1], 90.0f);
        EXPECT_FLOAT_EQ(angles[2], 358.59375f);
    }
    {
        // RoomType is signed 16-bit, so -2 survives the round trip.
        TMemoryStream stream = StreamOf(TBytes().I16(-2));
        auto message = Decode(37, stream);
        EXPECT_EQ(As<THLDemoServerMessage_37>(message).RoomType, -2);
    }
    {
        // Director's 16-bit and 32-bit values are unsigned: 0xFFFF reads as 65535 and 0x80000000
        // stays positive.
        TMemoryStream stream = StreamOf(TBytes().U8(2).U8(9).U16(0xFFFF).U16(3).U32(0x80000000));
        auto message = Decode(51, stream);
        const auto& director = As<THLDemoServerMessage_51>(message);
        EXPECT_EQ(director.Length, 2);
        EXPECT_EQ(director.Command, 9);
        EXPECT_EQ(director.Value1, 65535);
        EXPECT_EQ(director.Value2, 3);
        EXPECT_EQ(director.Value3, 0x80000000u);
    }
    {
        // With a 7-char name, the last 8 bytes of the 16-byte name field are kept as MsgNamePad,
        // as raw text.
        TMemoryStream stream = StreamOf(TBytes().U8(64).U8(255).String("SayText").Text("padpadpa"));
        auto message = Decode(39, stream);
        const auto& descriptor = As<THLDemoServerMessage_39>(message);
        EXPECT_EQ(descriptor.MsgId, 64);
        EXPECT_EQ(descriptor.MsgSize, 255);
        EXPECT_EQ(descriptor.MsgName, "SayText");
        EXPECT_EQ(descriptor.MsgNamePad, "padpadpa");
    }
}

// The body is one byte long for a 4-byte protocol field. The missing three bytes read as zeros, so
// the single byte 0x30 becomes the value, and the position stops at the end rather than past it.
TEST(Body, CutShortReadsZeros) {
    TMemoryStream stream = StreamOf(TBytes{0x30});
    auto message = Decode(4, stream);
    EXPECT_EQ(As<THLDemoServerMessage_4>(message).Protocol, 0x30u);
    EXPECT_EQ(stream.Position(), stream.Size());
}

// deltadescription passes over its data by looking for a zero byte followed by
// two newusermsg messages.
struct TDeltaCase {
    const char* Label;
    TBytes Block;      // the body after the id byte
    int64_t StopsAt;   // where the next message starts
};

// Builds one whole newusermsg as it appears in the stream: id byte 39, message id, size 255 and a
// 16-byte name field, 19 bytes in all, so a pair is 38.
TBytes NewUserMsg(uint8_t id, std::string_view name) {
    return TBytes().U8(39).U8(id).U8(255).Chars(name, 16);
}

class DeltaDescriptionScan : public ::testing::TestWithParam<TDeltaCase> {};

// Decodes deltadescription (id 14) and checks where its scan left the stream. StopsAt may lie past
// the block's end.
TEST_P(DeltaDescriptionScan, StopsOnTheResyncPairOrAtTheEnd) {
    const TDeltaCase& c = GetParam();
    TMemoryStream stream = StreamOf(c.Block);
    Decode(14, stream);
    EXPECT_EQ(stream.Position(), c.StopsAt);
}

const TBytes kPair = TBytes().Append(NewUserMsg(64, "SayText")).Append(NewUserMsg(65, "TextMsg"));

// Worked stops: with a zero before the pair, the scan stops on the pair's first byte, 8+5=13.
// Without that zero, or with a single newusermsg, it runs to the end. A name of event_t first
// jumps 371 bytes, and bytes inside the jump don't count as the previous byte, so a pair after 371
// zeros is passed over. On seeing 0 then 39, the scan jumps the 18-byte newusermsg body to look
// for a second 39, which can land past the end: 4+18=22 in a 9-byte block.
INSTANTIATE_TEST_SUITE_P(
    Scans, DeltaDescriptionScan,
    ::testing::Values(
        // name (8 bytes) + 5 data bytes ending in 0, then the pair
        TDeltaCase{"pair_after_zero", TBytes().String("weapon_").Append(TBytes{1, 2, 3, 4, 0}).Append(kPair), 8 + 5},
        TDeltaCase{"pair_without_zero", TBytes().String("weapon_").Append(TBytes{1, 2, 3, 4, 5}).Append(kPair),
                   8 + 5 + 38},
        TDeltaCase{"lone_newusermsg", TBytes().String("weapon_").U8(0).Append(NewUserMsg(64, "SayText")).Fill(3, 1),
                   8 + 1 + 19 + 3},
        // the name's own zero byte does not count as the previous byte
        TDeltaCase{"pair_right_after_name", TBytes().String("weapon_").Append(kPair), 8 + 38},
        TDeltaCase{"event_t_skips_371", TBytes().String("event_t").Fill(371, 0).Append(kPair).Fill(2, 1),
                   8 + 371 + 38 + 2},
        TDeltaCase{"event_t_then_zero_and_pair", TBytes().String("event_t").Fill(371, 1).U8(0).Append(kPair),
                   8 + 371 + 1},
        TDeltaCase{"event_t_past_the_end", TBytes().String("event_t").Fill(10, 0), 8 + 371},
        TDeltaCase{"second_id_past_the_end", TBytes().String("x").U8(0).Append(NewUserMsg(64, "SayText")), 2 + 1 + 19},
        TDeltaCase{"jump_past_the_end", TBytes().String("x").U8(0).U8(39).Fill(5, 0), 2 + 2 + 18}),
    [](const auto& info) { return std::string(info.param.Label); });

// The table has 101 names for ids 0 to 100, with empty strings for unnamed ids such as 3, 55 and
// 100; ids above 100 give "n/a". The note prints the offset in lowercase hex without padding, so
// 4096 gives 0x1000 and 0 gives 0x0.
TEST(MessageNames, TableAndNote) {
    EXPECT_EQ(kServerMessageNames.size(), 101u);
    EXPECT_EQ(ServerMessageName(0), "bad");
    EXPECT_EQ(ServerMessageName(3), "");
    EXPECT_EQ(ServerMessageName(23), "temp_entity");
    EXPECT_EQ(ServerMessageName(54), "sendextrainfo");
    EXPECT_EQ(ServerMessageName(55), "");
    EXPECT_EQ(ServerMessageName(100), "");
    EXPECT_EQ(ServerMessageName(101), "n/a");
    EXPECT_EQ(ServerMessageName(255), "n/a");
    EXPECT_EQ(UnknownMessageNote(0x1a2b), " - unknown message at 0x1a2b");
    EXPECT_EQ(UnknownMessageNote(4096), " - unknown message at 0x1000");
    EXPECT_EQ(UnknownMessageNote(0), " - unknown message at 0x0");
    EXPECT_EQ(UnknownMessageNote(0xFFFFFFFF), " - unknown message at 0xffffffff");
}

// Counts every possible id byte: exactly 22 have classes, and gap ids such as 3, 55 and 101 must
// not.
TEST(DispatchTable, CoversExactlyTheEngineIds) {
    int covered = 0;
    for (int id = 0; id < 256; ++id)
        if (FindServerMessageClass(static_cast<uint8_t>(id)))
            ++covered;
    EXPECT_EQ(covered, 22);
    for (uint8_t id : {0, 3, 5, 10, 15, 22, 55, 100, 101, 255})
        EXPECT_EQ(FindServerMessageClass(id), nullptr) << int(id);
    // cdtrack shares the intermission class
    THLDemoServerMessage provisional;
    // cdtrack (32) has no class of its own; its table entry creates the intermission class _30.
    provisional.Id = 32;
    EXPECT_NE(dynamic_cast<THLDemoServerMessage_30*>(FindServerMessageClass(32)->Create(provisional).get()), nullptr);
}

} // namespace
