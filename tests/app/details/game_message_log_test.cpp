/*
 * Checks name lookups over game message kinds and a filter over stored messages. It covers which
 * kind names a game directory offers as filter entries, which names get a live row and which of
 * those also go to the console, and how a filter text picks messages from a server emulation.
 * Directory and live-row lookups match names exactly, while the filter ignores letter case.
 */
#include "app/details/GameMessageLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvalin {
namespace {

using ::testing::ElementsAre;

// One game directory and the exact entry list expected for it, "All" always first.
struct TFilterCase {
    const char* GameDir;
    std::vector<std::string> Entries;
};

class KindFilterEntriesTest : public ::testing::TestWithParam<TFilterCase> {};

TEST_P(KindFilterEntriesTest, ListsTheKindsOfTheGame) {
    EXPECT_EQ(KindFilterEntries(GetParam().GameDir), GetParam().Entries);
}

// A directory in another letter case, an unlisted game or an empty name gets only "All". The
// cstrike entries after "All" are expected in alphabetical order.
INSTANTIATE_TEST_SUITE_P(
    Games, KindFilterEntriesTest,
    ::testing::Values(
        TFilterCase{"cstrike",
                    {"All", "AmmoPickup", "AmmoX", "Battery", "Damage", "DeathMsg", "Flashlight", "Health",
                     "HudText", "RoundTime", "SayText", "ScoreInfo", "StatusText", "StatusValue", "TeamInfo",
                     "TextMsg"}},
        TFilterCase{"valve", {"All", "HudText", "SayText"}},
        TFilterCase{"CStrike", {"All"}}, TFilterCase{"tfc", {"All"}}, TFilterCase{"", {"All"}}));

TEST(LiveKinds, EightKindsGetRowsAndFourGoToTheConsole) {
    for (const char* name : {"SayText", "HudText", "TextMsg", "DeathMsg"}) {
        EXPECT_TRUE(HasLiveRow(name)) << name;
        EXPECT_TRUE(GoesToConsole(name)) << name;
    }
    for (const char* name : {"StatusText", "ScoreInfo", "TeamInfo", "Flashlight"}) {
        EXPECT_TRUE(HasLiveRow(name)) << name;
        EXPECT_FALSE(GoesToConsole(name)) << name;
    }
    // Kinds in the cstrike filter without a live row, a live name in other letter case and the
    // empty name all get no row: the live lookup is exact.
    for (const char* name : {"Health", "Battery", "RoundTime", "StatusValue", "AmmoPickup", "AmmoX", "Damage",
                             "saytext", "DEATHMSG", ""})
        EXPECT_FALSE(HasLiveRow(name)) << name;
}

TEST(FilteredRows, FilterTextMatchesWithoutRegardToCase) {
    THLServerEmulation server;
    THLGameMessage a, b;
    a.Name = a.MsgName = "AmmoX";
    b.Name = b.MsgName = "ammox";
    server.AddGameData(&a, 1.0f);
    server.AddGameData(&b, 2.0f);
    // The two messages differ only in case, and one filter text in a third case picks both; any
    // case of "All" picks every message.
    EXPECT_EQ(FilteredMessageRows(server, "AMMOX").size(), 2u);
    EXPECT_EQ(FilteredMessageRows(server, "aLL").size(), 2u);
    // A kind with no stored message gives no rows.
    EXPECT_TRUE(FilteredMessageRows(server, "Health").empty());
}

} // namespace
} // namespace orvalin
