#pragma once
// The scoreboard as players know it from the game: a block per team, headed
// by the team's name and score, its players by frags; spectators, and players
// of no known team, after the teams that play.

#include "app/details/ColouredText.h"
#include "app/match/Match.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orvalin {

struct TScoreboardBlock {
    std::string Team;         // the code the game sends ("TERRORIST", "CT"...); "" when unknown
    std::string Title;        // "Terrorists", "Counter-Terrorists", "Spectators"...
    std::optional<int> Score; // the team's last TeamScore, when announced
    TTextColour Colour = TTextColour::Usual;
    std::vector<size_t> Players; // indices into TMatch::Players, in scoreboard order
};

// Most frags first (the counted kills where the game announced none), then fewest deaths.
std::vector<size_t> ScoreboardOrder(const std::vector<TMatchPlayer>& players);

// The blocks of the match's scoreboard: terrorists, counter-terrorists, other
// teams in the order first met, spectators, unassigned, then the players whose
// team was never announced.
std::vector<TScoreboardBlock> ScoreboardBlocks(const TMatch& match);

// "Terrorists" for "TERRORIST", "Counter-Terrorists" for "CT", "Spectators",
// "Unassigned", "Team unknown" for ""; another team's code as it stands.
std::string TeamTitle(const std::string& team);
// The game's colour of a team (its code) or of a round's winner.
TTextColour TeamColour(const std::string& team);
TTextColour TeamSideColour(TTeamSide side);

} // namespace orvalin
