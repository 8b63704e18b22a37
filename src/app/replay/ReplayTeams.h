#pragma once
// The team of a replay's player at a moment, and the game's colour of a team.

#include "app/details/ColouredText.h"
#include "app/replay/Replay.h"

#include <cstdint>

namespace orvalin {

// The team (index into TReplay::Teams) the player (the game's number, slot +
// 1) was on at that time: that of his sample then; 0 when not known.
uint8_t ReplayTeamAt(const TReplay& replay, uint8_t player, float time);

// The colour the game gives the team of that index.
TTextColour ReplayTeamColour(const TReplay& replay, uint8_t team);

// Whether the team plays (not none, spectators or unassigned): its dead
// are shown where they fell.
bool ReplayTeamPlays(const TReplay& replay, uint8_t team);

} // namespace orvalin
