#pragma once
// The marks along the replay's time slider: where each round starts and
// where each kill happens.

#include "app/match/Match.h"
#include "app/replay/Replay.h"
#include "app/replay/ReplayRounds.h"

#include <cstdint>
#include <vector>

namespace orvalin {

struct TReplayMark {
    enum class TKind : uint8_t { RoundStart, Kill };
    double Time = 0;
    TKind Kind = TKind::Kill;
    uint8_t Team = 0; // a kill's: the killer's team (index into TReplay::Teams)
    bool operator==(const TReplayMark&) const = default;
};

// The marks within the span, in time order (a round's start before a kill
// at the same time).
std::vector<TReplayMark> ReplayMarks(const TReplay& replay, const TMatch& match, TReplaySpan span);

} // namespace orvalin
