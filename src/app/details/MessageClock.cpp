#include "app/details/MessageClock.h"

namespace orvalin {

namespace {

// A step back this large is a new clock, not the jitter of frame times.
constexpr float kClockBackSeconds = 0.5f;

} // namespace

bool TMessageClock::StartsAgain(float time) {
    const bool again = Last && time + kClockBackSeconds < *Last;
    Last = time;
    return again;
}

TMessageRow ClockRestartRow() {
    TMessageRow row{
        "", "The recording's clock starts again here (a new segment, map or connection)", ""};
    row.ClockRestart = true;
    return row;
}

} // namespace orvalin
