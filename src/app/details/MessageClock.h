#pragma once
// Where frame times start again (the message list, the match): each segment of a
// recording, and each reconnection to a server or a new map, has a clock of
// its own, so the list marks the place with a line instead of leaving a row
// at 00:00:24 above one at 00:00:08 unexplained.

#include "app/details/DetailsViewModel.h"

#include <optional>

namespace orvalin {

class TMessageClock {
public:
    // True when a row of this time follows one of a later time: the clock
    // started again before it.
    bool StartsAgain(float time);
    void Reset() { Last.reset(); }

private:
    std::optional<float> Last;
};

// The line the list shows there.
TMessageRow ClockRestartRow();

} // namespace orvalin
