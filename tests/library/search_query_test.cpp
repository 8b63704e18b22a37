#include "library/SearchQuery.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

struct TQueryCase {
    const char* Text;
    std::vector<TSearchTerm> Terms;
};

class SearchQueryTest : public ::testing::TestWithParam<TQueryCase> {};

TEST_P(SearchQueryTest, SplitsWordsAndPrefixes) {
    EXPECT_EQ(ParseLibraryQuery(GetParam().Text).Terms, GetParam().Terms);
}

using F = TSearchField;
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchQueryTest,
    ::testing::Values(
        TQueryCase{"", {}}, TQueryCase{"   \t ", {}},
        TQueryCase{"bob  dust2", {{F::Any, "bob"}, {F::Any, "dust2"}}},
        TQueryCase{"player:bob steamid:7656 map:de_dust server:Pub chat:gg",
                   {{F::Player, "bob"}, {F::SteamId, "7656"}, {F::Map, "de_dust"}, {F::Server, "Pub"}, {F::Chat, "gg"}}},
        // A prefix is known in any case; an unknown one stays part of the word.
        TQueryCase{"PLAYER:Bob STEAM_0:1:42", {{F::Player, "Bob"}, {F::Any, "STEAM_0:1:42"}}},
        TQueryCase{"steamid:STEAM_0:1:42", {{F::SteamId, "STEAM_0:1:42"}}},
        // Quotes keep blanks inside a word, also after a prefix.
        TQueryCase{"player:\"Mr Bean\" \"good game\"", {{F::Player, "Mr Bean"}, {F::Any, "good game"}}},
        // Words nobody could mean: punctuation alone, an empty prefix.
        TQueryCase{"* -- player: \"\" map:de", {{F::Map, "de"}}},
        // Letters of other scripts are letters.
        TQueryCase{"\xc3\xa9t\xc3\xa9", {{F::Any, "\xc3\xa9t\xc3\xa9"}}}));

} // namespace
} // namespace orvalin
