#pragma once
// The colours of the replay's teams: those the window gives them in chat and
// on the scoreboard, grey for players of no team.

#include "app/replay/Replay.h"

#include <QColor>

namespace orvalin {

QColor ReplayDotColour(const TReplay& replay, uint8_t team);

} // namespace orvalin
