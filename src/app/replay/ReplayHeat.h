#pragma once
// The heat of a recording: where each team's players killed and where they
// died, as points for an overlay of the map.

#include "app/replay/Replay.h"
#include "app/replay/ReplayRounds.h"

#include <cstdint>
#include <vector>

namespace orvalin {

struct TReplayHeatPoint {
    float X = 0, Y = 0;
    uint8_t Team = 0; // of the player who killed or died there
    bool Death = false;
};

// A point where the killer stood and one where the victim fell for each kill
// within the span whose positions the recording held; a suicide or a death by
// the world makes only the death's.
std::vector<TReplayHeatPoint> ReplayHeatPoints(const TReplay& replay, TReplaySpan span);

} // namespace orvalin
