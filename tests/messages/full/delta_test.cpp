// Delta descriptions read with the fixed meta description, and the generic
// delta read with every field type.

#include "messages/full/BitReader.h"
#include "messages/full/DeltaDecoder.h"
#include "messages/full/DeltaDescription.h"

#include "FullDeltaWriter.h"
#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orvalin {
namespace {

using demobuilder::TBits;
using testsupport::TDeltaFieldSpec;
using testsupport::WriteDeltaMask;
using testsupport::WriteSignedBits;

// Parses a deltadescription message made by the fixture writer.
TDeltaDescriptionPtr Parse(const std::vector<uint8_t>& message) {
    // Skip the id and the zero-terminated name.
    size_t start = 1;
    // The scan starts at index 1 because byte 0 is the message id, and it stops on the zero that
    // ends the name, so start ends as that zero's index.
    while (message[start] != 0)
        ++start;
    // The name is the bytes between the id and its terminator: for an id followed by "test_t" and
    // a zero, start is 7 and the name takes indices 1 to 6.
    const std::string name(message.begin() + 1, message.begin() + static_cast<long>(start));
    // The bit part begins at start + 1, the first byte after the terminator.
    TBitReader bits(message.data(), message.size(), start + 1);
    // The description is shared because ReadDelta takes a TDeltaDescriptionPtr, and the decoded
    // deltas keep a pointer to it.
    auto description = std::make_shared<TDeltaDescription>(ReadDeltaDescriptionFields(bits, name));
    EXPECT_FALSE(bits.Overrun());
    // The bit position, rounded up to a whole byte, must equal the message size, so leftover bytes
    // after the fields fail as well as a short read.
    EXPECT_EQ(bits.AlignedBytePosition(), message.size()) << "the bit part ends the message";
    return description;
}

// One field per type the decoder handles. The fourth and fifth values are the premultiply and
// postmultiply factors, as the checks on impacttime and scale show. notSent stays out of the delta
// mask in DecodesEveryFieldType, and late, at index 10, falls into the second mask byte.
const std::vector<TDeltaFieldSpec> kEveryType = {
    {"byteField", DT_BYTE, 8},
    {"signedShort", DT_SHORT | DT_SIGNED, 12},
    {"scaledInt", DT_INTEGER, 10, 4.0f},
    {"floatField", DT_FLOAT | DT_SIGNED, 16, 8.0f},
    {"angleField", DT_ANGLE, 16},
    {"animtime", DT_TIMEWINDOW_8, 13}, // eight bits whatever the description says
    {"impacttime", DT_TIMEWINDOW_BIG | DT_SIGNED, 13, 100.0f},
    {"model", DT_STRING, 8},
    {"scale", DT_FLOAT, 8, 1.0f, 0.1f},
    {"notSent", DT_INTEGER, 8},
    {"late", DT_BYTE, 4},
};

TEST(FullDeltaDescription, EntriesReadWithTheMetaDescription) {
    const TDeltaDescriptionPtr description =
        Parse(testsupport::DeltaDescriptionMessage("test_t", kEveryType));
    EXPECT_EQ(description->Name, "test_t");
    ASSERT_EQ(description->Fields.size(), kEveryType.size());
    // Index 6 is impacttime in kEveryType. Size and Postmultiply come back as 1 although the spec
    // never gives them.
    const TDeltaField& impact = description->Fields[6];
    EXPECT_EQ(impact.Name, "impacttime");
    EXPECT_EQ(impact.Type, static_cast<uint32_t>(DT_TIMEWINDOW_BIG | DT_SIGNED));
    EXPECT_EQ(impact.Bits, 13u);
    EXPECT_EQ(impact.Size, 1u);
    EXPECT_FLOAT_EQ(impact.Premultiply, 100.0f);
    EXPECT_FLOAT_EQ(impact.Postmultiply, 1.0f);
    EXPECT_FLOAT_EQ(description->Fields[8].Postmultiply, 0.1f);
}

TEST(FullDeltaDescription, FieldsNotSentAreZero) {
    // One entry with only the name sent.
    TBits bits;
    // The entry count is 1 in 16 bits. Then comes a delta mask of 1 byte in 3 bits, whose value
    // 0x02 sets only field index 1 of the meta description, the name.
    bits.Bits(1, 16).Bits(1, 3).Bits(0x02, 8).String("bare");
    const std::vector<uint8_t> bytes = bits.Bytes();
    TBitReader reader(bytes.data(), bytes.size());
    const TDeltaDescription description = ReadDeltaDescriptionFields(reader, "x");
    ASSERT_EQ(description.Fields.size(), 1u);
    EXPECT_EQ(description.Fields[0].Name, "bare");
    // Fields the mask leaves out stay 0, not the 1.0 factors a spec-written entry gets.
    EXPECT_EQ(description.Fields[0].Type, 0u);
    EXPECT_EQ(description.Fields[0].Bits, 0u);
    EXPECT_FLOAT_EQ(description.Fields[0].Premultiply, 0.0f);
}

TEST(FullDeltaDecoder, DecodesEveryFieldType) {
    const TDeltaDescriptionPtr description =
        Parse(testsupport::DeltaDescriptionMessage("test_t", kEveryType));
    TBits bits;
    // Every index but 9 (notSent) is sent. Index 10 forces a second mask byte.
    WriteDeltaMask(bits, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10});
    bits.Bits(200, 8);                 // byteField
    WriteSignedBits(bits, -300, 12);   // signedShort
    bits.Bits(42, 10);                 // scaledInt: 42 / 4 truncated
    WriteSignedBits(bits, -100, 16);   // floatField: -100 / 8
    bits.Bits(16384, 16);              // angleField: a quarter turn
    WriteSignedBits(bits, 50, 8);      // animtime: 10 - 0.5
    WriteSignedBits(bits, 250, 13);    // impacttime: 10 - 2.5
    bits.String("models/x.mdl");       // model
    bits.Bits(25, 8);                  // scale: 25 * 0.1
    bits.Bits(9, 4);                   // late, in the second mask byte
    bits.Bits(0x3, 2);                 // what follows the delta
    const std::vector<uint8_t> bytes = bits.Bytes();

    TBitReader reader(bytes.data(), bytes.size());
    // 10.0f is the time the time-window fields count back from. animtime gives 10 - 0.5, and
    // impacttime divides its 250 by the premultiply of 100 and gives 10 - 2.5.
    const TDelta delta = ReadDelta(reader, description, 10.0f);
    // Reading the 0x3 marker right after the delta proves the decoder stopped on the delta's last
    // bit, neither short nor past it.
    EXPECT_EQ(reader.ReadBits(2), 0x3u) << "the delta consumed exactly its bits";
    EXPECT_FALSE(reader.Overrun());
    TBitReader skipping(bytes.data(), bytes.size());
    // SkipDelta on a fresh reader over the same bytes must reach the same marker, so skipping and
    // reading agree on every width, the string and the fixed eight bits of animtime included.
    SkipDelta(skipping, *description);
    EXPECT_EQ(skipping.ReadBits(2), 0x3u) << "skipping passes the same bits";

    // One value per masked field, ten in all. notSent has none, so Find returns nullptr for it.
    ASSERT_EQ(delta.Values.size(), 10u);
    EXPECT_EQ(delta.Find("byteField")->Int, 200);
    EXPECT_EQ(delta.Find("signedShort")->Int, -300);
    // 42 / 4 is 10.5, truncated to 10.
    EXPECT_EQ(delta.Find("scaledInt")->Int, 10);
    EXPECT_FLOAT_EQ(delta.Find("floatField")->Float, -12.5f);
    // 16384 is a quarter of 65536, the range of a 16-bit angle, so the result is 90 degrees.
    EXPECT_FLOAT_EQ(delta.Find("angleField")->Float, 90.0f);
    EXPECT_FLOAT_EQ(delta.Find("animtime")->Float, 9.5f);
    EXPECT_FLOAT_EQ(delta.Find("impacttime")->Float, 7.5f);
    EXPECT_EQ(delta.Find("model")->Text, "models/x.mdl");
    // Near rather than equal, since 25 * 0.1 is not exact in float.
    EXPECT_NEAR(delta.Find("scale")->Float, 2.5f, 1e-5);
    EXPECT_EQ(delta.Find("notSent"), nullptr);
    EXPECT_EQ(delta.Find("late")->Int, 9);
    EXPECT_EQ(delta.Find("late")->Kind, TDeltaValueKind::Int);
    EXPECT_EQ(delta.Find("model")->Kind, TDeltaValueKind::Text);
}

TEST(FullDeltaDecoder, EmptyDeltaTakesThreeBits) {
    const auto description = std::make_shared<TDeltaDescription>(
        TDeltaDescription{"t", {{"a", DT_INTEGER, 0, 1, 8, 1.0f, 1.0f}}});
    // 0xF8 is 11111000. Read low bit first, its three lowest bits give a mask byte count of 0, and
    // the set high bits must stay unread.
    const std::vector<uint8_t> bytes = {0xF8};
    TBitReader reader(bytes.data(), bytes.size());
    EXPECT_TRUE(ReadDelta(reader, description, 0).Values.empty());
    EXPECT_EQ(reader.BitPosition(), 3u);
}

TEST(FullDeltaDecoder, MaskBitsBeyondTheFieldsAreIgnored) {
    const auto description = std::make_shared<TDeltaDescription>(
        TDeltaDescription{"t", {{"a", DT_INTEGER, 0, 1, 4, 1.0f, 1.0f}}});
    TBits bits;
    // Bit 12 makes the mask two bytes long. Only field 0 exists, so bits 5 and 12 select nothing.
    WriteDeltaMask(bits, {0, 5, 12});
    bits.Bits(7, 4);
    const std::vector<uint8_t> bytes = bits.Bytes();
    TBitReader reader(bytes.data(), bytes.size());
    const TDelta delta = ReadDelta(reader, description, 0);
    ASSERT_EQ(delta.Values.size(), 1u);
    EXPECT_EQ(delta.Values[0].Int, 7);
    // 3 bits of byte count, 16 mask bits and the 4-bit value of a give 23.
    EXPECT_EQ(reader.BitPosition(), 3u + 16u + 4u);
}

TEST(FullDeltaDecoder, IntegersWrapToTheirTypeAndZeroDivisorIsIgnored) {
    const auto description = std::make_shared<TDeltaDescription>(TDeltaDescription{
        "t",
        {{"wraps", DT_BYTE, 0, 1, 16, 0.5f, 1.0f}, {"noDivisor", DT_INTEGER, 0, 1, 8, 0.0f, 1.0f}}});
    TBits bits;
    WriteDeltaMask(bits, {0, 1});
    bits.Bits(200, 16).Bits(77, 8);
    const std::vector<uint8_t> bytes = bits.Bytes();
    TBitReader reader(bytes.data(), bytes.size());
    const TDelta delta = ReadDelta(reader, description, 0);
    EXPECT_EQ(delta.Find("wraps")->Int, 144) << "400 as an unsigned byte";
    EXPECT_EQ(delta.Find("noDivisor")->Int, 77);
}

TEST(FullDeltaDecoder, DeltaRunningPastTheEndFlagsTheOverrun) {
    const TDeltaDescriptionPtr description =
        Parse(testsupport::DeltaDescriptionMessage("t", {{"big", DT_INTEGER, 32}}));
    TBits bits;
    WriteDeltaMask(bits, {0});
    bits.Bits(1, 8); // only 8 of the 32 bits
    std::vector<uint8_t> bytes = bits.Bytes();
    TBitReader reader(bytes.data(), bytes.size());
    // The result is discarded: only the overrun flag on the reader matters here.
    ReadDelta(reader, description, 0);
    EXPECT_TRUE(reader.Overrun());
}

} // namespace
} // namespace orvalin
