// The messages of the first releases (network protocol 42 and below) and of
// protocol 43, as both decodings' tables choose them.
#include "demobuilder/DemoBuilder.h"
#include "messages/early/EarlyMessages.h"
#include "messages/full/FullMessageTable.h"
#include "messages/plain/MessageDispatch.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvalin;
using orvalin::demobuilder::TBytes;

namespace {

// Protocols from 44 up get the current set and 43 gets its own. Every protocol from 42 down, zero
// included, gets the early set.
TEST(MessageSet, ChosenByProtocol) {
    EXPECT_EQ(MessageSetFor(48), TMessageSet::Current);
    EXPECT_EQ(MessageSetFor(44), TMessageSet::Current);
    EXPECT_EQ(MessageSetFor(43), TMessageSet::Protocol43);
    EXPECT_EQ(MessageSetFor(42), TMessageSet::Early);
    EXPECT_EQ(MessageSetFor(35), TMessageSet::Early);
    EXPECT_EQ(MessageSetFor(0), TMessageSet::Early);
}

// Reads a body with the plain table's class of the set; returns the bytes consumed.
int64_t PlainConsumed(uint8_t id, TMessageSet set, const TBytes& body,
                      std::unique_ptr<THLDemoServerMessage>& message) {
    // A missing class is reported and gives -1, which no case expects, so the test fails without
    // dereferencing null.
    const TServerMessageClass* cls = FindServerMessageClass(id, set);
    EXPECT_NE(cls, nullptr) << int(id);
    if (!cls)
        return -1;
    // The class builds its message from a provisional one that carries only the id.
    THLDemoServerMessage provisional;
    provisional.Id = id;
    message = cls->Create(provisional);
    TMemoryStream stream(body.Bytes());
    // Classes that do not read their body from the stream leave it at position 0. The returned
    // count is therefore the body bytes the class itself reads.
    if (cls->Body == TBodyDecoding::ReadFromStream)
        message->ReadFromStream(stream);
    return stream.Position();
}

// Label names the generated test; Consumed is the number of bytes the body's reader must take.
struct TEarlyBodyCase {
    const char* Label;
    uint8_t Id;
    TBytes Body;
    int64_t Consumed;
};

class EarlyBodySize : public ::testing::TestWithParam<TEarlyBodyCase> {};

TEST_P(EarlyBodySize, ConsumesExactlyItsBody) {
    const TEarlyBodyCase& c = GetParam();
    std::unique_ptr<THLDemoServerMessage> message;
    EXPECT_EQ(PlainConsumed(c.Id, TMessageSet::Early, c.Body, message), c.Consumed);
    // Full decoding has a row for every id the plain table of the set has.
    const TFullMessageClass* full = FindFullMessageClass(c.Id, TMessageSet::Early);
    ASSERT_NE(full, nullptr);
}

// Each body ends with one byte that is not part of it, so a reader taking too much would exceed
// Consumed. For example, updateuserinfo takes 1 + 4 bytes plus the 12-character string and its
// zero, 13, and leaves the final 76.
INSTANTIATE_TEST_SUITE_P(
    Bodies, EarlyBodySize,
    ::testing::Values(
        TEarlyBodyCase{"setview", 5, TBytes().U16(1).U8(9), 2},
        TEarlyBodyCase{"setangle", 10, TBytes().Fill(6).U8(9), 6},
        TEarlyBodyCase{"signonnum", 25, TBytes().U8(2).U8(9), 1},
        TEarlyBodyCase{"cdtrack", 32, TBytes().U8(0).U8(0).U8(5), 2},
        TEarlyBodyCase{"newmovevars", 46, TBytes().Fill(64, 0).String("night").U8(32), 64 + 6},
        TEarlyBodyCase{"resourcerequest", 48, TBytes().U32(4).U32(0).U8(39), 8},
        TEarlyBodyCase{"updateuserinfo_no_hash", 13,
                       TBytes().U8(0).U32(4).String("\\name\\Player").U8(76), 1 + 4 + 13}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(EarlyResourceList, ReadsOneSliceInByteMode) {
    // 768 resources in all; this slice holds indexes 0 and 1 (end 2).
    const TBytes body = TBytes()
                            .U16(768)
                            .U16(0)
                            .U16(2)
                            .U8(0)
                            .String("items/gunpickup2.wav")
                            .U16(1)
                            .U32(0)
                            .U8(0)
                            .U8(3)
                            .String("{capsy")
                            .U16(0x51)
                            .U32(0x480)
                            .U8(0)
                            .U8(9);
    // Each entry is read as a type byte, a name, a 16-bit index, a 32-bit download size and one
    // more byte, as the asserted fields show. Only the final byte, 9, is left.
    std::unique_ptr<THLDemoServerMessage> message;
    EXPECT_EQ(PlainConsumed(45, TMessageSet::Early, body, message),
              static_cast<int64_t>(body.Bytes().size()) - 1);
    const auto& list = dynamic_cast<const THLDemoEarlyResourceList&>(*message);
    EXPECT_EQ(list.ResourceCount, 768);
    ASSERT_EQ(list.Resources.size(), 2u);
    // Complete holds because the entries read reach the slice end of 2.
    EXPECT_TRUE(list.Complete());
    EXPECT_EQ(list.Resources[0].FileName, "items/gunpickup2.wav");
    EXPECT_EQ(list.Resources[0].Index, 1);
    EXPECT_EQ(list.Resources[1].Type, 3);
    EXPECT_EQ(list.Resources[1].FileName, "{capsy");
    EXPECT_EQ(list.Resources[1].DownloadSize, 0x480u);
}

// The slice claims entries up to 60000 out of 10, but the body holds only one. Reading stops at
// the body end, keeps that entry and leaves the list incomplete.
TEST(EarlyResourceList, ASliceCutByTheBlockEndReadsNoMore) {
    const TBytes body =
        TBytes().U16(10).U16(0).U16(60000).U8(0).String("a.wav").U16(1).U32(0).U8(0);
    std::unique_ptr<THLDemoServerMessage> message;
    PlainConsumed(45, TMessageSet::Early, body, message);
    const auto& list = dynamic_cast<const THLDemoEarlyResourceList&>(*message);
    EXPECT_EQ(list.Resources.size(), 1u);
    EXPECT_FALSE(list.Complete());
}

TEST(EarlyMessageTables, IdsOfLaterReleasesAreNotEngineMessagesThere) {
    // Their meaning in the first releases is not known (50 has a 2-byte body
    // there: it must not mark the recording as HLTV).
    for (uint8_t id : {3, 6, 14, 15, 22, 35, 38, 40, 41, 43, 44, 50, 51, 54}) {
        // Neither the plain nor the full table has these ids in the early set, so neither decoding
        // can take such bytes for engine messages.
        EXPECT_EQ(FindServerMessageClass(id, TMessageSet::Early), nullptr) << int(id);
        EXPECT_EQ(FindFullMessageClass(id, TMessageSet::Early), nullptr) << int(id);
    }
    // Protocol 43 differs from 48 only in updateuserinfo.
    EXPECT_EQ(FindServerMessageClass(50, TMessageSet::Protocol43), FindServerMessageClass(50));
    EXPECT_NE(FindServerMessageClass(13, TMessageSet::Protocol43), FindServerMessageClass(13));
    EXPECT_EQ(FindFullMessageClass(41, TMessageSet::Protocol43), FindFullMessageClass(41));
    EXPECT_NE(FindFullMessageClass(13, TMessageSet::Protocol43), FindFullMessageClass(13));
}

} // namespace
