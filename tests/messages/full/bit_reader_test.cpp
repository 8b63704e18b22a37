// The bit reader at its edges: bit order, widths up to 32 across bytes,
// sign-magnitude values, bit strings, coordinates, alignment, and reads past
// the end (zeros and an overrun flag, never a read outside the span).

#include "messages/full/BitReader.h"

#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orvalin {
namespace {

using demobuilder::TBits;

TEST(FullBitReader, TakesLowestBitFirstAndAssemblesValuesLeastSignificantFirst) {
    // The clientdata bit part of a real playback block: 1, then 48 in 8 bits,
    // then an empty delta (3 zero bits) and no weapon (one zero bit).
    const std::vector<uint8_t> bytes = {0x61, 0x00};
    // 0x61 is 0110 0001. The lowest bit gives the 1, and the seven bits above it give 0x30 = 48,
    // with bit 0 of the zero byte as the top bit. The next four bits are zero; 13 bits used round
    // up to byte 2.
    TBitReader bits(bytes.data(), bytes.size());
    EXPECT_TRUE(bits.ReadBit());
    EXPECT_EQ(bits.ReadBits(8), 48u);
    EXPECT_EQ(bits.ReadBits(3), 0u);
    EXPECT_FALSE(bits.ReadBit());
    EXPECT_EQ(bits.BitPosition(), 13u);
    EXPECT_EQ(bits.AlignedBytePosition(), 2u);
    EXPECT_FALSE(bits.Overrun());
}

// At every offset but zero, the 32-bit value spans five bytes, so assembly across each byte edge
// is exercised. The 3-bit value after it checks that the position ends right after the 32 bits.
TEST(FullBitReader, ReadsThirtyTwoBitsAtEveryBitOffset) {
    for (int offset = 0; offset < 8; ++offset) {
        TBits writer;
        writer.Bits(0, offset).Bits(0xDEADBEEF, 32).Bits(0x5, 3);
        const std::vector<uint8_t> bytes = writer.Bytes();
        TBitReader bits(bytes.data(), bytes.size());
        bits.SkipBits(static_cast<uint64_t>(offset));
        EXPECT_EQ(bits.ReadBits(32), 0xDEADBEEFu) << "offset " << offset;
        EXPECT_EQ(bits.ReadBits(3), 0x5u) << "offset " << offset;
        EXPECT_FALSE(bits.Overrun());
    }
}

TEST(FullBitReader, HighFirstTakesBitSevenFirstAndAssemblesValuesMostSignificantFirst) {
    // 0xB5 0x6C = 1011 0101 0110 1100: 1, then 0110 1010 1101 = 0x6AD across the
    // byte boundary, then 100.
    const std::vector<uint8_t> bytes = {0xB5, 0x6C};
    // The fourth argument chooses the order; the third is the starting byte, 0 here.
    TBitReader bits(bytes.data(), bytes.size(), 0, TBitOrder::HighFirst);
    EXPECT_TRUE(bits.ReadBit());
    EXPECT_EQ(bits.ReadBits(12), 0x6ADu);
    EXPECT_EQ(bits.ReadBits(3), 0b100u);
    EXPECT_EQ(bits.BitPosition(), 16u);
    EXPECT_FALSE(bits.Overrun());
}

// Writes values with write after offset zero bits, in both bit orders, with
// padding after them that puts them far from the end (one 8-byte load) or right
// at it (byte by byte), and hands the bytes to check with the reader's order.
template <class TWrite, class TCheck>
void AtEveryOffsetInBothOrders(TWrite write, TCheck check) {
    using TOrder = TBits::TOrder;
    // Each writer order is paired with the reader order that must read it back.
    for (const auto& [writerOrder, readerOrder] :
         {std::pair{TOrder::LowFirst, TBitOrder::LowFirst},
          std::pair{TOrder::HighFirst, TBitOrder::HighFirst}}) {
        // Two paddings times eight offsets, in each of the two orders, give 32 layouts in all.
        for (const int padding : {0, 64}) {
            for (int offset = 0; offset < 8; ++offset) {
                TBits writer(writerOrder);
                writer.Bits(0, offset);
                write(writer);
                writer.Bits(0, padding);
                const std::string where = "offset " + std::to_string(offset) + ", padding " +
                                          std::to_string(padding);
                // where names the layout in failure messages. The offset is passed on so the check
                // can skip the leading zero bits.
                check(writer.Bytes(), readerOrder, static_cast<uint64_t>(offset), where);
            }
        }
    }
}

TEST(FullBitReader, BothOrdersReadWhatTheirWriterWroteAtEveryOffsetAndNearTheEnd) {
    AtEveryOffsetInBothOrders(
        [](TBits& writer) { writer.Bits(0xDEADBEEF, 32).Bits(0x5, 3).Bit(true).Bits(0xAB, 9); },
        [](const std::vector<uint8_t>& bytes, TBitOrder order, uint64_t offset,
           const std::string& where) {
            TBitReader bits(bytes.data(), bytes.size(), 0, order);
            bits.SkipBits(offset);
            // The peek must see the same 32 bits the following read takes, and must leave the
            // position where it was for that read.
            EXPECT_EQ(bits.PeekBits(32), 0xDEADBEEFu) << where;
            EXPECT_EQ(bits.ReadBits(32), 0xDEADBEEFu) << where;
            EXPECT_EQ(bits.ReadBits(3), 0x5u) << where;
            // The set bit written before 0xAB is the sign, so the 10-bit sign-magnitude read gives
            // -0xAB.
            EXPECT_EQ(bits.ReadSignedBits(10), -0xAB) << where;
            EXPECT_FALSE(bits.Overrun()) << where;
        });
}

TEST(FullBitReader, RunTakesWhatTheReaderWouldReadInBothOrdersAndPastTheEnd) {
    // 22 bits in all; the widths of 1, 6 and 11 cross byte edges at different places.
    const std::vector<int> widths = {1, 6, 11, 1, 3};
    const std::vector<uint32_t> values = {1, 0x2A, 0x5A5, 0, 0x6};
    AtEveryOffsetInBothOrders(
        [&](TBits& writer) {
            for (size_t i = 0; i < widths.size(); ++i)
                writer.Bits(values[i], widths[i]);
        },
        [&](const std::vector<uint8_t>& bytes, TBitOrder order, uint64_t offset,
            const std::string& where) {
            // Without padding the second start is so late that part of the run
            // lies past the end.
            for (const uint64_t start : {offset, offset + 16}) {
                TBitReader reader(bytes.data(), bytes.size(), 0, order);
                TBitReader expected(bytes.data(), bytes.size(), 0, order);
                reader.SkipBits(start);
                expected.SkipBits(start);
                // The run starts at the reader's position, and each Take must equal a reference
                // reader's ReadBits. The run does not move the reader, so Used bits are skipped
                // afterwards, and position and overrun must then match. With offset 0 and no
                // padding there are 3 bytes; starting at 16 leaves 8 bits, so the 22 bits run 14
                // past the end.
                TBitRun run(reader);
                EXPECT_EQ(run.Peek(7), expected.PeekBits(7)) << where;
                for (const int width : widths)
                    EXPECT_EQ(run.Take(width), expected.ReadBits(width)) << where;
                reader.SkipBits(static_cast<uint64_t>(run.Used()));
                EXPECT_EQ(reader.BitPosition(), expected.BitPosition()) << where;
                EXPECT_EQ(reader.Overrun(), expected.Overrun()) << where;
            }
        });
}

// 0xF0 read from bit seven gives two ones. The 10-bit read then takes two ones, four zeros and
// four zero bits from past the end.
TEST(FullBitReader, HighFirstReadsPastTheEndAsZeros) {
    const std::vector<uint8_t> bytes = {0xF0};
    TBitReader bits(bytes.data(), bytes.size(), 0, TBitOrder::HighFirst);
    EXPECT_EQ(bits.ReadBits(2), 0b11u);
    EXPECT_EQ(bits.ReadBits(10), 0b1100000000u);
    EXPECT_TRUE(bits.Overrun());
    EXPECT_EQ(bits.ReadBits(32), 0u);
}

TEST(FullBitReader, StartsAtTheGivenByteAndZeroWidthReadsNothing) {
    const std::vector<uint8_t> bytes = {0xFF, 0x02};
    // The third argument starts reading at byte 1, yet BitPosition counts from the span's start
    // and so shows 8. A zero-width read returns 0 without moving; the low two bits of 0x02 then
    // give 2.
    TBitReader bits(bytes.data(), bytes.size(), 1);
    EXPECT_EQ(bits.ReadBits(0), 0u);
    EXPECT_EQ(bits.BitPosition(), 8u);
    EXPECT_EQ(bits.ReadBits(2), 2u);
}

TEST(FullBitReader, ReadsPastTheEndAsZerosAndFlagsTheOverrun) {
    const std::vector<uint8_t> bytes = {0xFF};
    TBitReader bits(bytes.data(), bytes.size());
    EXPECT_EQ(bits.ReadBits(4), 0xFu);
    EXPECT_FALSE(bits.Overrun());
    // Four real one bits, then zeros from past the end.
    EXPECT_EQ(bits.ReadBits(12), 0xFu);
    EXPECT_TRUE(bits.Overrun());
    // Past the end every read gives zero, and BitsLeft is 0 rather than a wrapped count.
    EXPECT_EQ(bits.ReadBits(32), 0u);
    EXPECT_EQ(bits.BitsLeft(), 0u);
    EXPECT_TRUE(bits.Overrun()) << "the flag stays set";
}

TEST(FullBitReader, ReadingExactlyToTheEndIsNoOverrun) {
    const std::vector<uint8_t> bytes = {0xAB, 0xCD};
    TBitReader bits(bytes.data(), bytes.size());
    // Read low-first, 0xAB is the low byte and 0xCD the high one.
    EXPECT_EQ(bits.ReadBits(16), 0xCDABu);
    EXPECT_FALSE(bits.Overrun());
    EXPECT_EQ(bits.PeekBits(16), 0u) << "a peek past the end sees zeros";
    EXPECT_FALSE(bits.Overrun()) << "and does not count as a read";
}

TEST(FullBitReader, EmptySpanReadsZerosWithoutTouchingMemory) {
    // A null pointer with length zero is accepted: reads give zeros and an empty string, and the
    // overrun flag is set.
    TBitReader bits(nullptr, 0);
    EXPECT_EQ(bits.ReadBits(32), 0u);
    EXPECT_EQ(bits.ReadString(), "");
    EXPECT_TRUE(bits.Overrun());
}

TEST(FullBitReader, PeekDoesNotMove) {
    const std::vector<uint8_t> bytes = {0x34, 0x12};
    TBitReader bits(bytes.data(), bytes.size());
    // 0x34, 0x12 read low-first give 0x1234.
    EXPECT_EQ(bits.PeekBits(16), 0x1234u);
    EXPECT_EQ(bits.BitPosition(), 0u);
}

struct SignedCase {
    uint32_t Sign;
    uint32_t Magnitude;
    int Width;
    int32_t Expected;
};

class FullBitReaderSigned : public ::testing::TestWithParam<SignedCase> {};

TEST_P(FullBitReaderSigned, IsSignMagnitudeNotTwosComplement) {
    const SignedCase& c = GetParam();
    TBits writer;
    // The sign bit is written first and the magnitude fills the other Width - 1 bits. A set sign
    // negates the magnitude, so sign 1 with magnitude 0 gives 0, and the 32-bit case gives
    // -2147483647.
    writer.Bits(c.Sign, 1).Bits(c.Magnitude, c.Width - 1);
    const std::vector<uint8_t> bytes = writer.Bytes();
    TBitReader bits(bytes.data(), bytes.size());
    EXPECT_EQ(bits.ReadSignedBits(c.Width), c.Expected);
    EXPECT_EQ(bits.BitPosition(), static_cast<uint64_t>(c.Width));
}

INSTANTIATE_TEST_SUITE_P(FullBitReader, FullBitReaderSigned,
                         ::testing::Values(SignedCase{0, 5, 8, 5}, SignedCase{1, 5, 8, -5},
                                           SignedCase{1, 0, 8, 0}, // negative zero
                                           SignedCase{1, 0x7F, 8, -127},
                                           SignedCase{0, 4095, 13, 4095},
                                           SignedCase{1, 0x7FFFFFFF, 32, -2147483647}));

TEST(FullBitReader, StringsRunInBitModeWithoutAlignment) {
    TBits writer;
    // The 3 bits before the text put it off byte boundaries. The 3 bits after it follow its zero
    // byte directly, with no skip to the next byte.
    writer.Bits(1, 3).String("hi").Bits(5, 3);
    const std::vector<uint8_t> bytes = writer.Bytes();
    TBitReader bits(bytes.data(), bytes.size());
    EXPECT_EQ(bits.ReadBits(3), 1u);
    EXPECT_EQ(bits.ReadString(), "hi");
    EXPECT_EQ(bits.ReadBits(3), 5u);
    EXPECT_FALSE(bits.Overrun());
}

// Two characters and no zero byte: the text ends at the block end with both characters, and the
// overrun flag reports the missing terminator.
TEST(FullBitReader, UnterminatedStringEndsAtTheBlockEndWithOverrun) {
    const std::vector<uint8_t> bytes = {'a', 'b'};
    TBitReader bits(bytes.data(), bytes.size());
    EXPECT_EQ(bits.ReadString(), "ab");
    EXPECT_TRUE(bits.Overrun());
}

TEST(FullBitReader, TextsOfEachLengthReadAndSkipAlikeAtEveryOffsetInBothOrders) {
    // Texts are taken four characters at a time: lengths around that step,
    // and a text the block ends inside (no zero character before the end).
    struct TCase {
        std::string Text;
        bool Terminated;
    };
    // Lengths 0 to 5 cover texts shorter than, equal to and longer than one four-character step.
    // The unterminated ones reach the block end only with padding 0; with padding 64, zero bytes
    // follow and end them.
    for (const TCase& c : {TCase{"", true}, TCase{"a", true}, TCase{"abc", true},
                           TCase{"abcd", true}, TCase{"abcde", true},
                           TCase{"models/player.mdl", true}, TCase{"ab", false},
                           TCase{"abcd", false}}) {
        AtEveryOffsetInBothOrders(
            [&](TBits& writer) {
                for (const char ch : c.Text)
                    writer.Bits(static_cast<uint8_t>(ch), 8);
                if (c.Terminated)
                    writer.Bits(0, 8).Bits(0x5, 3);
            },
            [&](const std::vector<uint8_t>& bytes, TBitOrder order, uint64_t offset,
                const std::string& where) {
                TBitReader read(bytes.data(), bytes.size(), 0, order);
                TBitReader skip(bytes.data(), bytes.size(), 0, order);
                read.SkipBits(offset);
                skip.SkipBits(offset);
                EXPECT_EQ(read.ReadString(), c.Text) << c.Text << ", " << where;
                skip.SkipString();
                EXPECT_EQ(skip.BitPosition(), read.BitPosition()) << c.Text << ", " << where;
                // The position counts one terminating byte after the characters even when the
                // block ends first, and ReadString and SkipString agree on it in every layout.
                EXPECT_EQ(read.BitPosition(), offset + 8 * (c.Text.size() + 1)) << where;
                EXPECT_EQ(skip.Overrun(), read.Overrun()) << c.Text << ", " << where;
                // Only when a zero byte was written do the 3 marker bits follow, and they must
                // then read back intact.
                if (c.Terminated) {
                    EXPECT_EQ(read.ReadBits(3), 0x5u) << c.Text << ", " << where;
                    EXPECT_FALSE(read.Overrun()) << c.Text << ", " << where;
                }
            });
    }
}

TEST(FullBitReader, CoordinatesOfEachShape) {
    TBits writer;
    // Each presence bit set means that component is read. A component whose bit is clear, like x
    // and z of the second vector, reads as 0.
    writer.Bits(0b111, 3);              // x, y, z present
    // Each component has an integer flag, a fraction flag, and then a sign when either flag is
    // set. A 12-bit integer and a 3-bit fraction in eighths follow as flagged, so 12 + 4/8 negated
    // gives -12.5, and a fraction of 1 gives 0.125.
    writer.Bit(true).Bit(true).Bit(true).Bits(12, 12).Bits(4, 3); // x = -12.5
    writer.Bit(true).Bit(false).Bit(false).Bits(4095, 12);         // y = 4095
    writer.Bit(false).Bit(false);                                  // z = 0, 2 bits only
    writer.Bits(0b010, 3);              // second vector: only y
    writer.Bit(false).Bit(true).Bit(false).Bits(1, 3);             // y = 0.125
    const std::vector<uint8_t> bytes = writer.Bytes();
    TBitReader bits(bytes.data(), bytes.size());
    float first[3];
    bits.ReadVec3Coord(first);
    EXPECT_FLOAT_EQ(first[0], -12.5f);
    EXPECT_FLOAT_EQ(first[1], 4095.0f);
    EXPECT_FLOAT_EQ(first[2], 0.0f);
    float second[3];
    bits.ReadVec3Coord(second);
    EXPECT_FLOAT_EQ(second[0], 0.0f);
    EXPECT_FLOAT_EQ(second[1], 0.125f);
    EXPECT_FLOAT_EQ(second[2], 0.0f);
    // The position equal to BitCount shows that no bit of any component was skipped or read twice.
    EXPECT_EQ(bits.BitPosition(), writer.BitCount());
}

TEST(FullBitReader, AlignMovesToTheNextByteOnlyWhenInsideOne) {
    const std::vector<uint8_t> bytes = {0, 0, 0};
    TBitReader bits(bytes.data(), bytes.size());
    // Align at a byte boundary does not move; after one bit is read it moves to bit 8.
    bits.Align();
    EXPECT_EQ(bits.BitPosition(), 0u);
    bits.ReadBits(1);
    bits.Align();
    EXPECT_EQ(bits.BitPosition(), 8u);
    EXPECT_EQ(bits.AlignedBytePosition(), 1u);
}

} // namespace
} // namespace orvalin
