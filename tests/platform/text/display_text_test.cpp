// The one conversion of a demo's bytes to the text every output shows.

#include "platform/text/DisplayText.h"

#include <gtest/gtest.h>

#include <string>

namespace orvalin {
namespace {

// Name becomes the test's suffix through the naming lambda below; Bytes is the demo's raw text and
// Utf8 the exact expected output.
struct TDisplayCase {
    const char* Name;
    std::string Bytes;
    std::string Utf8;
};

class DemoTextToDisplay : public testing::TestWithParam<TDisplayCase> {};

// The second check means every case, the fallback ones included, must come out as valid UTF-8, not
// just as the expected bytes.
TEST_P(DemoTextToDisplay, IsUtf8WhenValidElseWindows1252) {
    EXPECT_EQ(DemoTextToDisplayUtf8(GetParam().Bytes), GetParam().Utf8);
    EXPECT_TRUE(IsValidUtf8(DemoTextToDisplayUtf8(GetParam().Bytes)));
}

// Each case's Name becomes a test name, so names must be unique and use only letters, digits and
// underscores. The Controls case builds its strings with an explicit length of 11 because of the
// embedded zero byte, which a C string would end at.
INSTANTIATE_TEST_SUITE_P(
    Texts, DemoTextToDisplay,
    testing::Values(
        TDisplayCase{"Empty", "", ""}, TDisplayCase{"Ascii", "Player 1", "Player 1"},
        TDisplayCase{"Quotes", "\x93hi\x94", "\xe2\x80\x9chi\xe2\x80\x9d"},          // “hi”
        TDisplayCase{"Euro", "\x80" "5", "\xe2\x82\xac" "5"},                     // €5
        TDisplayCase{"Specials", "\x8a\x99\x9c\x9f", "\xc5\xa0\xe2\x84\xa2\xc5\x93\xc5\xb8"}, // Š™œŸ
        TDisplayCase{"Latin1Letters", "J\xf6rg \xe9", "J\xc3\xb6rg \xc3\xa9"},
        // The five bytes Windows-1252 leaves unassigned stay their C1 controls.
        TDisplayCase{"Unassigned", "\x81\x8d\x8f\x90\x9d", "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"},
        TDisplayCase{"Utf8Stays", "J\xc3\xb6rg \xe2\x98\x85 \xf0\x9f\x98\x80", "J\xc3\xb6rg \xe2\x98\x85 \xf0\x9f\x98\x80"},
        TDisplayCase{"Utf8Cyrillic", "mad\xd0\x95Z", "mad\xd0\x95Z"},
        // One byte that is no UTF-8 makes the whole text Windows-1252.
        TDisplayCase{"OneBadByte", "\xc3\xa9 \x93", "\xc3\x83\xc2\xa9 \xe2\x80\x9c"},
        TDisplayCase{"CutSequence", "ab\xc3", "ab\xc3\x83"},
        TDisplayCase{"Overlong", "\xc0\xaf", "\xc3\x80\xc2\xaf"},
        TDisplayCase{"Surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},
        TDisplayCase{"AboveU10FFFF", "\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xe2\x82\xac\xe2\x82\xac"},
        TDisplayCase{"StrayContinuation", "\xbf", "\xc2\xbf"}, TDisplayCase{"HighBytes", "\xfe\xff", "\xc3\xbe\xc3\xbf"},
        // Control bytes keep their value: replacing them is the printer's choice.
        TDisplayCase{"Controls", std::string("a\x01\x1b[31m\t\n\x7f\0b", 11), std::string("a\x01\x1b[31m\t\n\x7f\0b", 11)},
        TDisplayCase{"ControlsBesideBadByte", "\x02\x93", "\x02\xe2\x80\x9c"}),
    [](const testing::TestParamInfo<TDisplayCase>& info) { return std::string(info.param.Name); });

// A length of 0 means the byte at At starts no valid sequence. The zero cases are a continuation
// byte, overlong two-, three- and four-byte forms, a surrogate, a value above U+10FFFF, a lead
// byte above 0xF4, a sequence cut at the end, and one whose continuation is a plain letter.
TEST(Utf8SequenceLength, TellsWhereEachSequenceEnds) {
    const struct {
        std::string Bytes;
        size_t At;
        size_t Length;
    } cases[] = {
        {"a", 0, 1},           {"\xc3\xa9", 0, 2},         {"\xe2\x82\xac", 0, 3}, {"\xf0\x9f\x98\x80", 0, 4},
        {"\xc3\xa9", 1, 0},    {"\xc1\xbf", 0, 0},         {"\xe0\x9f\xbf", 0, 0}, {"\xf0\x8f\xbf\xbf", 0, 0},
        {"\xed\xbf\xbf", 0, 0}, {"\xf4\x90\x80\x80", 0, 0}, {"\xf5\x80\x80\x80", 0, 0},
        {"\xe2\x82", 0, 0},    {"\xe2\x82" "a", 0, 0},     {"x\xc3\xa9", 1, 2},
    };
    // PrintToString shows the bytes escaped, so a failing case with high or control bytes stays
    // readable.
    for (const auto& c : cases)
        EXPECT_EQ(Utf8SequenceLength(c.Bytes, c.At), c.Length) << testing::PrintToString(c.Bytes) << " at " << c.At;
}

} // namespace
} // namespace orvalin
