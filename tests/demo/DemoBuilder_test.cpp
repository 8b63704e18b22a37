// The builder must write the layout the game writes: rebuilding a real
// recording from its fields gives the same bytes.
#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace orvalin::demobuilder;

namespace {

// Returns an empty vector when the file cannot be opened, because the stream then yields no
// characters; the test below takes that to mean the shared demos are absent.
std::vector<uint8_t> ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(DemoBuilder, RebuildsTheFrameTypesRecordingByteForByte) {
    const auto real = ReadFile(ORVALIN_SHARED_DEMOS "/frame-types.dem");
    if (real.empty())
        GTEST_SKIP() << "shared demos not present";
    TDemoBuilder demo;
    demo.SkipFill = 0;
    TSegment& s = demo.AddSegment("LOADING");
    s.Length = 25268; // the recording's entry claims more than the file holds
    s.FrameCount = 0;
    // Each frame is placed at time 0 and frame number 0 through At: one frame of each kind the
    // builder writes, then the segment's end mark.
    s.At(0, 0).GameData({}, 0);
    s.At(0, 0).GameData({}, 1);
    s.At(0, 0).Frame2();
    s.At(0, 0).ClientCommand("hello world");
    s.At(0, 0).Frame4();
    s.At(0, 0).Frame6(0, 0, 0);
    s.At(0, 0).Frame7(0, 0);
    s.At(0, 0).PlaySound(0, "", 0, 0, 0, 0);
    s.At(0, 0).Frame9({});
    s.At(0, 0).LastInSegment();
    // The whole output, header and directory included, must equal the recording byte for byte.
    EXPECT_EQ(demo.Build(), real);
}

TEST(DemoBuilder, WritesLittleEndianValuesAndFixedFields) {
    TBytes b;
    // Every writer appends in little-endian order: 0x0302 gives 2, 3; -1 gives four 0xFF; 1.0f
    // gives 0, 0, 0x80, 0x3F; String adds a terminating zero; Chars writes exactly the width
    // given, so "xyz" in 2 becomes 'x', 'y'; Fill(2, 9) adds two 9s.
    b.U8(1).U16(0x0302).U32(0x07060504).I32(-1).F32(1.0f).String("ab").Chars("xyz", 2).Fill(2, 9);
    const std::vector<uint8_t> expected{1,    2,    3,    4,    5,    6,   7,   0xFF, 0xFF, 0xFF,
                                        0xFF, 0,    0,    0x80, 0x3F, 'a', 'b', 0,    'x',  'y',
                                        9,    9};
    EXPECT_EQ(b.Data, expected);
    // Bits are packed from the lowest bit up: 5 in three bits is 0x05, the single bit lands at bit
    // 3 (0x08), and 0x1F fills bits 4 to 8, so byte 0 is 0x0D + 0xF0 and bit 8 spills into byte 1
    // as 0x01.
    EXPECT_EQ(TBits().Bits(5, 3).Bit(true).Bits(0x1F, 5).Bytes(), (std::vector<uint8_t>{0x0D + 0xF0, 0x01}));
}

TEST(DemoBuilder, InsertsTheProtocolSkipBeforeTheBlockLength) {
    for (uint32_t protocol : {40u, 42u, 43u, 44u, 45u, 46u, 47u, 4294967295u}) {
        TDemoBuilder demo;
        demo.NetProtocol = protocol;
        demo.AddSegment().GameData({7});
        const auto bytes = demo.Build();
        // The skip length comes from the same function the builder uses, so this checks where the
        // skip goes, not how long it is for each protocol.
        const size_t skip = GameDataSkip(protocol);
        // The file grows by exactly the skip for every protocol, including the largest 32-bit
        // value, and the block length field follows the skip directly.
        EXPECT_EQ(bytes.size(), 544 + 9 + skip + 4 + 1 + 4 + 92) << protocol;
        EXPECT_EQ(bytes[544 + 9 + skip], 1) << protocol; // block length low byte
    }
}
