#pragma once
// The match as `info` prints it (the "Match" view and the "match" member) and
// one kill as `kills` prints it.

#include "app/match/Match.h"
#include "cli/JsonWriter.h"

#include <string>

namespace orvalin::cli {

// The view's lines, each indented by two blanks: team scores, scoreboard,
// rounds and their kills (the kills alone for a game without rounds).
std::string MatchReport(const TMatch& match);
// {"teams", "players", "rounds", "kills"}: each round holds its kills; "kills"
// the kills of no round (a game without rounds).
void WriteMatchJson(TJsonWriter& json, const TMatch& match);
// {"time", "round", "killer", "killerName", "victim", "victimName", "weapon", "headshot"}.
void WriteKillJson(TJsonWriter& json, const TMatch& match, const TMatchKill& kill);
// The kills as a text table: Time, Round, Killer, Victim, Weapon, Headshot.
std::string KillTable(const TMatch& match, size_t first, size_t count, bool withRound);

} // namespace orvalin::cli
