// The scoreboard as the game shows it: a block per team in the game's order
// and colour, headed by its name and score, its players by frags.
#include "app/match/Scoreboard.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

// Sets only the fields the scoreboard reads; frags left as nullopt means none announced, and kills
// default to zero.
TMatchPlayer Player(const char* name, const char* team, std::optional<int> frags, int kills = 0) {
    TMatchPlayer player;
    player.Name = name;
    player.Team = team;
    player.Frags = frags;
    player.Kills = kills;
    return player;
}

TEST(Scoreboard, ABlockPerTeamInTheGamesOrderWithItsPlayersByFrags) {
    TMatch match;
    match.Teams = {{"CT", 3}, {"TERRORIST", 5}};
    // The expected block players below are indexes into this list, so reordering it changes every
    // expectation: index 4 is t2 with 7 frags and goes ahead of index 2, t1 with 1.
    match.Players = {Player("watcher", "SPECTATOR", 0),   Player("ct1", "CT", 2),
                     Player("t1", "TERRORIST", 1),        Player("new", "", std::nullopt),
                     Player("t2", "TERRORIST", 7),        Player("bot", "UNASSIGNED", 0),
                     Player("ct2", "CT", std::nullopt, 4)};
    const std::vector<TScoreboardBlock> blocks = ScoreboardBlocks(match);
    struct TExpected {
        const char* Title;
        std::optional<int> Score;
        TTextColour Colour;
        std::vector<size_t> Players;
    };
    // Terrorists come first although Teams lists CT first, so the block order is the game's and
    // not the order of Teams; only the two playing sides carry a score.
    const std::vector<TExpected> expected{
        {"Terrorists", 5, TTextColour::Terrorist, {4, 2}},
        {"Counter-Terrorists",
         3,
         TTextColour::CounterTerrorist,
         {6, 1}}, // 4 kills before any announced frags
        {"Spectators", std::nullopt, TTextColour::Spectator, {0}},
        {"Unassigned", std::nullopt, TTextColour::Spectator, {5}},
        {"Team unknown", std::nullopt, TTextColour::Usual, {3}},
    };
    // ASSERT stops here on a count mismatch, so the loop never indexes past either vector.
    ASSERT_EQ(blocks.size(), expected.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(expected[i].Title);
        EXPECT_EQ(blocks[i].Title, expected[i].Title);
        EXPECT_EQ(blocks[i].Score, expected[i].Score);
        EXPECT_EQ(blocks[i].Colour, expected[i].Colour);
        EXPECT_EQ(blocks[i].Players, expected[i].Players);
    }
}

TEST(Scoreboard, OtherGamesTeamsKeepTheirNamesBetweenThePlayingSidesAndTheSpectators) {
    TMatch match;
    // With no Teams at all, team names outside the game's sides still make blocks titled as
    // written, in Usual colour, and the spectators stay last.
    match.Players = {Player("a", "SPECTATOR", 0), Player("b", "Blue", 1), Player("c", "Red", 2)};
    const std::vector<TScoreboardBlock> blocks = ScoreboardBlocks(match);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].Title, "Blue");
    EXPECT_EQ(blocks[1].Title, "Red");
    EXPECT_EQ(blocks[2].Title, "Spectators");
    EXPECT_EQ(blocks[0].Colour, TTextColour::Usual);
    // TeamSideColour is checked directly for one playing side and for None.
    EXPECT_EQ(TeamSideColour(TTeamSide::CounterTerrorists), TTextColour::CounterTerrorist);
    EXPECT_EQ(TeamSideColour(TTeamSide::None), TTextColour::Usual);
}

} // namespace
} // namespace orvalin
