#include "cli/JsonValue.h"
#include "cli/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvalin::cli {
namespace {

// Raw input bytes, and the exact JSON expected, surrounding quotes included.
struct TextCase {
    std::string Bytes;
    std::string Json;
};

class JsonText : public testing::TestWithParam<TextCase> {};

// Validity is decided once for the whole text, and then quotes, backslashes and control characters
// are escaped.
TEST_P(JsonText, IsUtf8WhenValidElseLatin1PerByte) {
    std::string out;
    AppendJsonText(out, GetParam().Bytes);
    EXPECT_EQ(out, GetParam().Json);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonText,
    testing::Values(TextCase{"plain", "\"plain\""}, TextCase{"", "\"\""},
                    TextCase{"caf\xc3\xa9", "\"caf\xc3\xa9\""},             // valid UTF-8 stays
                    TextCase{"caf\xe9", "\"caf\xc3\xa9\""},                 // Latin-1 e acute
                    TextCase{"\xff\xfe", "\"\xc3\xbf\xc3\xbe\""},           // no byte lost
                    TextCase{"ok \xc3\xa9 \xe9", "\"ok \xc3\x83\xc2\xa9 \xc3\xa9\""}, // one bad byte: the whole text is Latin-1
                    TextCase{"\xc0\xaf", "\"\xc3\x80\xc2\xaf\""},           // overlong form
                    TextCase{"\xed\xa0\x80", "\"\xc3\xad\xc2\xa0\xc2\x80\""}, // surrogate
                    TextCase{"\xf4\x90\x80\x80", "\"\xc3\xb4\xc2\x90\xc2\x80\xc2\x80\""}, // above U+10FFFF
                    TextCase{"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},   // four-byte form
                    TextCase{"\xe2\x82", "\"\xc3\xa2\xc2\x82\""},           // cut short
                    TextCase{"q\"b\\n\n\t\x01", "\"q\\\"b\\\\n\\n\\t\\u0001\""},
                    TextCase{std::string("a\0b", 3), "\"a\\u0000b\""}));

TEST(JsonValue, ShownTextsAreConvertedAsTheWindowShowsThem) {
    // A byte with no Windows-1252 character, such as 0x81, falls back to its Latin-1 code point
    // (C2 81).
    const TextCase cases[] = {
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
        {"\x93hi\x94 \x80", "\"\xe2\x80\x9chi\xe2\x80\x9d \xe2\x82\xac\""},
        {"\x81\x01\n", "\"\xc2\x81\\u0001\\n\""}, // controls stay, escaped
    };
    for (const TextCase& c : cases) {
        std::string out;
        AppendJsonShownText(out, c.Bytes);
        EXPECT_EQ(out, c.Json) << c.Bytes;
    }
}

// A path is no text to read but a name to open: its invalid bytes stay
// themselves, as \udcXX escapes, so that it opens the file it names.
TEST(JsonValue, PathsKeepTheirInvalidBytesAsSurrogateEscapes) {
    const TextCase cases[] = {
        {"/demos/caf\xc3\xa9.dem", "\"/demos/caf\xc3\xa9.dem\""},
        {"/demos/caf\xe9.dem", "\"/demos/caf\\udce9.dem\""},
        {"ok \xc3\xa9 \xe9\xff", "\"ok \xc3\xa9 \\udce9\\udcff\""}, // valid parts stay
        {"\xed\xa0\x80\xe2\x82", "\"\\udced\\udca0\\udc80\\udce2\\udc82\""},
        {"q\"\\\n", "\"q\\\"\\\\\\n\""},
    };
    for (const TextCase& c : cases) {
        std::string out;
        AppendJsonPath(out, c.Bytes);
        EXPECT_EQ(out, c.Json) << c.Bytes;
    }
}

TEST(JsonValue, HexIsLowercaseOfEveryByte) {
    std::string out;
    // The explicit length of 4 keeps the leading NUL, which is written as "00".
    AppendJsonHex(out, std::string("\x00\xab\x10\xff", 4));
    EXPECT_EQ(out, "\"00ab10ff\"");
    out.clear();
    AppendJsonHex(out, "");
    EXPECT_EQ(out, "\"\"");
}

struct FloatCase {
    float Value;
    const char* Json;
};

class JsonFloat : public testing::TestWithParam<FloatCase> {};

// Finite values are written bare and in their shortest form that reads back the same float.
TEST_P(JsonFloat, IsTheShortestRoundTrip) {
    std::string out;
    AppendJsonFloat(out, GetParam().Value);
    EXPECT_EQ(out, GetParam().Json);
}

// 16777216 (2^24) is written in full with no exponent, while float max needs one. -0 keeps its
// sign, NaN loses it, and the non-finite values are quoted because JSON has no literal for them.
INSTANTIATE_TEST_SUITE_P(
    Floats, JsonFloat,
    testing::Values(FloatCase{0.1f, "0.1"}, FloatCase{1.0f, "1"}, FloatCase{-2.5f, "-2.5"},
                    FloatCase{0.0f, "0"}, FloatCase{-0.0f, "-0"}, FloatCase{1.40625f, "1.40625"},
                    FloatCase{312.6f, "312.6"}, FloatCase{16777216.0f, "16777216"},
                    FloatCase{std::numeric_limits<float>::max(), "3.4028235e+38"},
                    FloatCase{std::numeric_limits<float>::denorm_min(), "1e-45"},
                    FloatCase{std::numeric_limits<float>::quiet_NaN(), "\"NaN\""},
                    FloatCase{-std::numeric_limits<float>::quiet_NaN(), "\"NaN\""},
                    FloatCase{std::numeric_limits<float>::infinity(), "\"Infinity\""},
                    FloatCase{-std::numeric_limits<float>::infinity(), "\"-Infinity\""}));

TEST(JsonValue, IntegersKeepTheirSignedness) {
    std::string out;
    // The unsigned overload prints 4294967295 rather than -1.
    AppendJsonUInt(out, 4294967295u);
    out += ' ';
    AppendJsonInt(out, -1);
    out += ' ';
    // The int64 minimum comes out with all its digits.
    AppendJsonInt(out, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(out, "4294967295 -1 -9223372036854775808");
}

// A leading run of capitals is lowered: "CDTrack" keeps the T that starts the next word, "HLTV" is
// lowered whole, and a name that already starts in lower case stays as it is.
TEST(JsonValue, KeysBecomeCamelCase) {
    EXPECT_EQ(CamelCaseKey("ClientDllHash"), "clientDllHash");
    EXPECT_EQ(CamelCaseKey("CDTrack"), "cdTrack");
    EXPECT_EQ(CamelCaseKey("X"), "x");
    EXPECT_EQ(CamelCaseKey("msgId"), "msgId");
    EXPECT_EQ(CamelCaseKey("HLTV"), "hltv");
    EXPECT_EQ(CamelCaseKey(""), "");
}

// Every member and element after the first at each level is preceded by a comma, and an empty
// object is written as {}.
TEST(JsonWriter, PlacesCommasInNestedValues) {
    std::string out;
    TJsonWriter json(out);
    json.BeginObject();
    json.Key("a");
    json.Int(1);
    json.Key("list");
    json.BeginArray();
    json.Float(0.5f);
    json.Null();
    json.BeginObject();
    json.EndObject();
    json.EndArray();
    json.Key("t");
    json.Text("x");
    json.Key("h");
    // Hex writes the byte as two quoted hex digits, like AppendJsonHex.
    json.Hex("\x01");
    json.Key("b");
    json.Bool(false);
    json.EndObject();
    EXPECT_EQ(out, R"({"a":1,"list":[0.5,null,{}],"t":"x","h":"01","b":false})");
}

} // namespace
} // namespace orvalin::cli
