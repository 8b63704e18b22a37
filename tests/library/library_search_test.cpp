// Searches over a small generated library: words that start few or many words
// of the index, narrowed or not, in any letter case, a search that lists only
// its first demos, and a library of an earlier version opened.

#include "LibraryTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

namespace orvalin {
namespace {

constexpr int kDemos = 40;

// Demo i: player "alpha<i>" with SteamID 7656119800000000<i>, on de_dust2 below 30,
// "you cheater" said in the even ones. Paths sort otherwise than the order of writing.
TDemoSummary GeneratedDemo(int i) {
    TDemoSummary demo;
    demo.Path = "/demos/f" + std::to_string(i % 3) + "/m" + std::to_string(kDemos - i) + ".dem";
    demo.Stamp = {1000 + i, i};
    demo.Map = i < 30 ? "de_dust2" : "cs_italy";
    demo.ServerName = "Public server";
    demo.Players.push_back({1, "alpha" + std::to_string(i), "7656119800000000" + std::to_string(i), "CT", 1, 2});
    demo.Chat.push_back({"00:01:00", "alpha", std::string("alpha : ") + (i % 2 ? "gg" : "you cheater")});
    return demo;
}

class LibrarySearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<TDemoSummary> demos;
        for (int i = 0; i < kDemos; ++i)
            demos.push_back(GeneratedDemo(i));
        Library.Store(demos);
    }
    testsupport::TTempFolder Temp{"library-search"};
    TLibrary Library{(Temp.Path() / "library.sqlite").string()};
};

TEST_F(LibrarySearchTest, WordsMatchWhereAWordOfTheIndexStarts) {
    struct TCase {
        const char* Query;
        size_t Found;
    };
    const TCase cases[] = {
        {"alpha1", 11},                    // alpha1, alpha10..alpha19: asked as those words
        {"ALPHA1", 11},                    // in any letter case
        {"alpha", 40},                     // starts more words than are asked one by one
        {"player:alpha chat:cheat", 20},   // a prefix beside a word said in half the demos
        {"alpha1 chat:cheater", 5},        // 10, 12, 14, 16, 18
        {"alph map:de_dust", 30},          // a phrase of two words of the index
        {"steamid:76561198000000001", 11}, // digits
        {"steamid:765611980000000", 40},   // 40 SteamIDs
        {"server:alpha1", 0},              // narrowed to a field that has no such word
        {"nosuchword", 0},                 // starts no word of the index
        {"alpha1 nosuchword", 0},          // every word must match
        {"\"you cheater\"", 20},           // quoted words in their order
    };
    for (const TCase& c : cases) {
        const std::vector<TLibraryDemo> demos = Library.Search(ParseLibraryQuery(c.Query));
        EXPECT_EQ(demos.size(), c.Found) << c.Query;
        EXPECT_TRUE(std::is_sorted(demos.begin(), demos.end(),
                                   [](const TLibraryDemo& a, const TLibraryDemo& b) { return a.Path < b.Path; }))
            << c.Query;
    }
}

TEST_F(LibrarySearchTest, ALimitedSearchGivesTheFirstDemosByPathAndHowManyMatch) {
    const TLibraryQuery query = ParseLibraryQuery("alpha");
    const std::vector<TLibraryDemo> all = Library.Search(query);
    ASSERT_EQ(all.size(), 40u);
    // Few ids have their paths looked up, many are met in a walk of all paths: both orders agree.
    for (const size_t limit : {size_t{0}, size_t{1}, size_t{7}, size_t{10}, size_t{39}, size_t{40}, size_t{100}}) {
        const TLibraryMatches first = Library.Search(query, limit);
        EXPECT_EQ(first.Total, 40u);
        ASSERT_EQ(first.Demos.size(), std::min<size_t>(limit, 40)) << limit;
        for (size_t i = 0; i < first.Demos.size(); ++i)
            EXPECT_EQ(first.Demos[i].Path, all[i].Path) << limit;
    }
    const TLibraryMatches few = Library.Search(ParseLibraryQuery("alpha1 chat:cheater"), 3);
    EXPECT_EQ(few.Total, 5u);
    EXPECT_EQ(few.Demos.size(), 3u);
    EXPECT_EQ(Library.Search(ParseLibraryQuery("nosuchword"), 3).Total, 0u);
}

TEST_F(LibrarySearchTest, ADemoWrittenAgainIsFoundByItsNewWordsOnly) {
    TDemoSummary renamed = GeneratedDemo(3);
    renamed.Players.front().Names = "bravo";
    Library.Store(renamed);
    const std::vector<TLibraryDemo> others = Library.Search(ParseLibraryQuery("alpha3")); // alpha30..alpha39
    EXPECT_EQ(others.size(), 10u);
    EXPECT_TRUE(std::none_of(others.begin(), others.end(),
                             [&](const TLibraryDemo& demo) { return demo.Path == renamed.Path; }));
    ASSERT_EQ(Library.Search(ParseLibraryQuery("bravo")).size(), 1u);
    EXPECT_EQ(Library.Search(ParseLibraryQuery("player:alpha"), 100).Total, 39u);
}

// Runs the statements on the library file, as an earlier version of the program left it.
void RunOnFile(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(LibraryUpgradeTest, ALibraryOfAnEarlierVersionKeepsItsFolders) {
    struct TCase {
        const char* Earlier;
        uint64_t DemosKept; // version 2 had the same index, without its table of words
    };
    // Version 3's index had no lists of prefixes.
    constexpr const char* kVersion3 = R"sql(
CREATE VIRTUAL TABLE plain_words USING fts5(players, steamids, map, server, chat,
                                            tokenize='unicode61 remove_diacritics 2');
INSERT INTO plain_words(rowid, players, steamids, map, server, chat)
    SELECT rowid, players, steamids, map, server, chat FROM demo_words;
DROP TABLE demo_words;
ALTER TABLE plain_words RENAME TO demo_words;
PRAGMA user_version = 3;
)sql";
    for (const TCase c : {TCase{kVersion3, kDemos}, TCase{"DROP TABLE index_words; PRAGMA user_version = 2;", kDemos},
                          TCase{"PRAGMA user_version = 1;", 0}}) {
        testsupport::TTempFolder temp{"library-upgrade"};
        const std::string path = (temp.Path() / "library.sqlite").string();
        {
            TLibrary library(path);
            std::vector<TDemoSummary> demos;
            for (int i = 0; i < kDemos; ++i)
                demos.push_back(GeneratedDemo(i));
            library.Store(demos);
            library.AddFolder("/demos/f1");
            library.AddFolder("/demos/f0");
        }
        RunOnFile(path, c.Earlier);
        TLibrary library(path);
        EXPECT_EQ(library.Notice(), "") << c.Earlier;
        EXPECT_EQ(library.Folders(), (std::vector<std::string>{"/demos/f1", "/demos/f0"})) << c.Earlier;
        EXPECT_EQ(library.DemoCount(), c.DemosKept) << c.Earlier;
        // The words of the kept index are looked up as those of a new library are.
        EXPECT_EQ(library.Search(ParseLibraryQuery("alpha1")).size(), c.DemosKept ? 11u : 0u) << c.Earlier;
        library.Store(GeneratedDemo(77));
        EXPECT_EQ(library.Search(ParseLibraryQuery("alpha77")).size(), 1u) << c.Earlier;
        // Terms of 2 to 8 characters are answered from lists of their own.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* schema = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'demo_words'", -1, &schema,
                                     nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(schema), SQLITE_ROW);
        EXPECT_NE(std::string(reinterpret_cast<const char*>(sqlite3_column_text(schema, 0))).find("prefix='2 3 4 5 6 7 8'"),
                  std::string::npos)
            << c.Earlier;
        sqlite3_finalize(schema);
        sqlite3_close(db);
    }
}

} // namespace
} // namespace orvalin
