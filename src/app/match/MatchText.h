#pragma once
// The texts the "Match" tab and orvalin-cli show for the match's players,
// rounds and kills.

#include "app/match/Match.h"

#include <string>

namespace orvalin {

// The name, or "#<number>" when the demo never named the slot's player; the
// world (number 0) is "(world)".
std::string MatchPlayerName(uint8_t index, const std::string& name);
// The round's start time, "(open)" after it when the demo began inside it.
std::string RoundStartText(const TMatchRound& round);
// The round's end time, "(open)" after it when the demo (or the map) stopped
// first; "running" while it goes on.
std::string RoundEndTimeText(const TMatchRound& round);
// "Terrorists", "Counter-Terrorists", or "" (a draw, a restart, not known).
std::string RoundWinnerText(const TMatchRound& round);
// "Bomb defused", "Time up", "Restart"...; "" when not known.
std::string RoundHowText(const TMatchRound& round);
// The player's last announced team, "unknown" before the first.
std::string MatchTeamText(const TMatchPlayer& player);
// A frags or deaths count the game announced, or "" before the first.
std::string ScoreText(const std::optional<int>& value);

} // namespace orvalin
