/*
 * Builds the scoreboard from a match. ScoreboardBlocks makes one block per team string, in the
 * order first met: the TeamScore teams first, then the players' teams. It then fills each block
 * with player indices in ScoreboardOrder and stable-sorts the blocks by BlockRank. Blocks are
 * matched on the exact team string, while ranks, titles and colours use its lowercase form.
 */
#include "app/match/Scoreboard.h"

#include "platform/text/AsciiText.h"

#include <algorithm>
#include <numeric>

namespace orvalin {

namespace {

// Where a team's block stands: the two sides first, spectators and the
// rest after the teams that play.
int BlockRank(const std::string& team) {
    // For example, "CT" gives 1, "Spectator" gives 3, and any other named team gives 2, which
    // places it between the two sides and the spectators.
    const std::string code = AsciiLower(team);
    if (code == "terrorist")
        return 0;
    if (code == "ct")
        return 1;
    if (code == "spectator")
        return 3;
    if (code == "unassigned")
        return 4;
    if (code.empty())
        return 5;
    return 2;
}

} // namespace

std::vector<size_t> ScoreboardOrder(const std::vector<TMatchPlayer>& players) {
    std::vector<size_t> order(players.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // The sort is stable, so players tied on frags and deaths keep their order in the match. Game
    // frags win over counted kills: a player with Frags 10 goes after one with no Frags and 12
    // Kills.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const TMatchPlayer& x = players[a];
        const TMatchPlayer& y = players[b];
        const int fragsX = x.Frags.value_or(x.Kills), fragsY = y.Frags.value_or(y.Kills);
        if (fragsX != fragsY)
            return fragsX > fragsY;
        // Deaths when announced, otherwise the counted times killed.
        return x.Deaths.value_or(x.Killed) < y.Deaths.value_or(y.Killed);
    });
    return order;
}

std::vector<TScoreboardBlock> ScoreboardBlocks(const TMatch& match) {
    std::vector<TScoreboardBlock> blocks;
    // Finds a block by a linear search, or appends a new one with its title and colour.
    const auto blockOf = [&](const std::string& team) -> TScoreboardBlock& {
        for (TScoreboardBlock& block : blocks)
            if (block.Team == team)
                return block;
        TScoreboardBlock& block = blocks.emplace_back();
        block.Team = team;
        block.Title = TeamTitle(team);
        block.Colour = TeamColour(team);
        return block;
    };
    for (const TTeamScore& team : match.Teams)
        blockOf(team.Team).Score = team.Score;
    // Teams in the order first met, their players by frags.
    for (const TMatchPlayer& player : match.Players)
        blockOf(player.Team);
    // The players are walked in scoreboard order, so each block's list comes out already sorted.
    for (size_t i : ScoreboardOrder(match.Players))
        blockOf(match.Players[i].Team).Players.push_back(i);
    // A team announced with a score but no player keeps its block.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const TScoreboardBlock& a, const TScoreboardBlock& b) {
                         // A stable sort, so teams of equal rank, such as two other teams at rank
                         // 2, keep their first-met order.
                         return BlockRank(a.Team) < BlockRank(b.Team);
                     });
    return blocks;
}

std::string TeamTitle(const std::string& team) {
    const std::string code = AsciiLower(team);
    if (code == "terrorist")
        return "Terrorists";
    if (code == "ct")
        return "Counter-Terrorists";
    if (code == "spectator")
        return "Spectators";
    if (code == "unassigned")
        return "Unassigned";
    if (code.empty())
        return "Team unknown";
    return team;
}

TTextColour TeamColour(const std::string& team) {
    const std::string code = AsciiLower(team);
    if (code == "terrorist")
        return TTextColour::Terrorist;
    if (code == "ct")
        return TTextColour::CounterTerrorist;
    // Spectators and unassigned players share one colour. Empty and unknown codes take the usual
    // colour.
    if (code == "spectator" || code == "unassigned")
        return TTextColour::Spectator;
    return TTextColour::Usual;
}

TTextColour TeamSideColour(TTeamSide side) {
    switch (side) {
    case TTeamSide::Terrorists:
        return TTextColour::Terrorist;
    case TTeamSide::CounterTerrorists:
        return TTextColour::CounterTerrorist;
    case TTeamSide::None:
        break;
    }
    return TTextColour::Usual;
}

} // namespace orvalin
