// Letter case folds A-Z only: every other byte, of any encoding, stays itself.

#include "platform/text/AsciiText.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

TEST(AsciiText, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(AsciiLower("PlayBack_09 \xc3\x89\xc9"), "playback_09 \xc3\x89\xc9");
    EXPECT_TRUE(AsciiEqualsIgnoreCase("Name", "nAME"));
    EXPECT_FALSE(AsciiEqualsIgnoreCase("\xc9", "\xe9")); // É and é in Latin-1
    EXPECT_FALSE(AsciiEqualsIgnoreCase("name", "names"));
    EXPECT_FALSE(AsciiEqualsIgnoreCase("[", "{")); // 0x5B and 0x7B differ by the case bit, but are no letters
}

TEST(AsciiText, ComparesLettersAsCapitalsAndOtherBytesByValue) {
    const struct {
        const char* A;
        const char* B;
        int Sign;
    } cases[] = {
        {"abc", "ABC", 0},  {"A.dem", "b.dem", -1}, {"ab", "abc", -1}, {"abc", "ab", 1},
        {"a", "_", -1},     // a compares as A (0x41), before _ (0x5F)
        {"\xe9", "z", 1},   {"\xc9", "\xe9", -1},   {"", "", 0},
    };
    for (const auto& c : cases) {
        const int result = AsciiCompareIgnoreCase(c.A, c.B);
        EXPECT_EQ((result > 0) - (result < 0), c.Sign) << c.A << " vs " << c.B;
    }
}

} // namespace
} // namespace orvalin
