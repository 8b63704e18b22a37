// Parameters split into words as a shell would.
#include "app/launch/ShellWords.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

// One case: the raw parameter text and the words it must split into, in order; an empty vector
// means the text holds no words at all.
struct TWordsCase {
    const char* Text;
    std::vector<std::string> Words;
};

class ShellWords : public ::testing::TestWithParam<TWordsCase> {};

// Compares the whole word list, so a stray empty word or a changed order fails the case.
TEST_P(ShellWords, SplitAsAShellDoes) { EXPECT_EQ(SplitShellWords(GetParam().Text), GetParam().Words); }

// Traced cases: adjacent quoted parts join one word ("a\"b c\"'d e'f" gives "ab cd ef"), '' and ""
// still give empty words, backslash-quote in double quotes becomes a quote while backslash-n stays
// two characters, an unclosed quote runs to the end, and a lone trailing backslash is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellWords,
    ::testing::Values(TWordsCase{"", {}}, TWordsCase{" \t\r\n ", {}},
                      TWordsCase{"  -dev\t+sv_cheats 1  ", {"-dev", "+sv_cheats", "1"}},
                      TWordsCase{"+name \"John Doe\" -dev", {"+name", "John Doe", "-dev"}},
                      TWordsCase{"+say 'it''s \"on\"'", {"+say", "its \"on\""}},
                      TWordsCase{"a\"b c\"'d e'f", {"ab cd ef"}},
                      TWordsCase{"\"\" ''", {"", ""}},
                      TWordsCase{"\"a \\\"b\\\" \\n\"", {"a \"b\" \\n"}},
                      TWordsCase{"two\\ words \\\\", {"two words", "\\"}},
                      TWordsCase{"+name \"open to the end", {"+name", "open to the end"}},
                      TWordsCase{"trailing\\", {"trailing\\"}}));

} // namespace
} // namespace orvalin
