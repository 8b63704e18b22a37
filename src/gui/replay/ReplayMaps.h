#pragma once
// The backdrops of a replay: one for each map the recording plays on, made
// when the time first reaches it, following the positions as the replay grows.

#include "app/replay/Replay.h"
#include "gui/replay/ReplayBackdrop.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace orvalin {

class TReplayMaps {
public:
    TReplayMaps();
    ~TReplayMaps();
    // The backdrop of the map played at that time, brought up to the replay's samples.
    const TReplayBackdrop& At(const TReplay& replay, double time);
    // A new reading: every backdrop goes.
    void Clear() { Backdrops.clear(); }

private:
    std::vector<std::unique_ptr<TReplayBackdrop>> Backdrops; // by map; none made yet: null
    size_t MapsSeen = 0;
};

} // namespace orvalin
