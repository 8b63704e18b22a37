/*
 * Keeps the time on show inside [SpanFrom, SpanTo]: SetSpan, Seek and Advance all clamp it.
 * Advance adds real seconds times Pace and stops Running at the span's end unless Growing is set.
 */
#include "app/replay/ReplayClock.h"

#include <algorithm>
#include <cmath>

namespace orvalin {

void TReplayClock::SetSpan(double from, double to) {
    SpanFrom = from;
    // A to below from collapses the span to the single point from.
    SpanTo = std::max(from, to);
    Now = std::clamp(Now, SpanFrom, SpanTo);
}

void TReplayClock::Seek(double time) {
    // A NaN or infinite time is ignored and leaves Now unchanged.
    if (std::isfinite(time))
        Now = std::clamp(time, SpanFrom, SpanTo);
}

void TReplayClock::Play() {
    if (Now >= SpanTo && !Growing)
        Now = SpanFrom;
    Running = true;
}

void TReplayClock::TogglePlay() {
    if (Running)
        Pause();
    else
        Play();
}

void TReplayClock::SetSpeed(float speed) {
    // On a tie min_element keeps the first, slower speed. For example, 3 is equally near 2 and 4
    // and picks 2.
    Pace = *std::min_element(kSpeeds.begin(), kSpeeds.end(), [speed](float a, float b) {
        return std::fabs(a - speed) < std::fabs(b - speed);
    });
}

bool TReplayClock::Advance(double realSeconds) {
    // The !(x > 0) test also rejects NaN, not only zero and negative values.
    if (!Running || !(realSeconds > 0))
        return false;
    const double before = Now;
    Now = std::min(SpanTo, Now + realSeconds * Pace);
    if (Now >= SpanTo && !Growing)
        Running = false;
    return Now != before;
}

void TReplayClock::Step(int steps) {
    Running = false;
    // For example, Step(-2) pauses the clock and moves the time back 2/20 = 0.1 seconds, clamped
    // to the span.
    Seek(Now + steps * kStep);
}

} // namespace orvalin
