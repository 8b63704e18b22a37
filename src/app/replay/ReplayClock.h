#pragma once
// The replay's playback clock: the time on show, moved on by the real time
// that passes times the speed chosen, kept inside the span being replayed.

#include "app/replay/Replay.h"

#include <array>

namespace orvalin {

class TReplayClock {
public:
    // The speeds offered, slowest first; 1 is the recording's own pace.
    static constexpr std::array<float, 6> kSpeeds{0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f};
    // One step of the frame buttons: the time between two samples of a player.
    static constexpr double kStep = 1.0 / TReplay::kSampleRate;

    // The span the clock moves in (a round, or the recording as far as read);
    // the time is kept inside it.
    void SetSpan(double from, double to);
    double From() const { return SpanFrom; }
    double To() const { return SpanTo; }
    double Time() const { return Now; }
    // Moves the time there, kept inside the span.
    void Seek(double time);

    bool Playing() const { return Running; }
    // Playing from the span's end starts again at its start.
    void Play();
    void Pause() { Running = false; }
    void TogglePlay();

    float Speed() const { return Pace; }
    // The nearest of the speeds offered.
    void SetSpeed(float speed);

    // While the span grows (a reading in progress), playing waits at its end
    // for more rather than pausing there.
    bool Growing = false;
    // Moves the time on by the real time passed times the speed, while
    // playing; pauses at the span's end. True when the time moved.
    bool Advance(double realSeconds);
    // Pauses and moves the time by that many steps (negative: back).
    void Step(int steps);

private:
    double SpanFrom = 0;
    double SpanTo = 0;
    double Now = 0;
    float Pace = 1.0f;
    bool Running = false;
};

} // namespace orvalin
