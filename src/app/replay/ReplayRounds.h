#pragma once
// The replay's round chooser: the whole recording and each round of the
// match as a span of time with its text, which round a time lies in, and
// where the replay opens to show a moment.

#include "app/match/Match.h"

#include <cstddef>
#include <string>
#include <vector>

namespace orvalin {

struct TReplaySpan {
    double From = 0;
    double To = 0;
    bool Contains(double time) const { return From <= time && time <= To; }
};

// A moment is shown from this many seconds before it.
inline constexpr double kReplayLeadIn = 3.0;
// The moment less the lead-in, never before the recording's start.
double ReplayOpenTime(double moment, double first);

struct TReplayRoundChoice {
    size_t Round = 0; // 1-based index into TMatch::Rounds; 0: the whole recording
    TReplaySpan Span;
    std::string Text; // "Whole recording", "Round 3 (0:41–2:05)"
};

// "Whole recording" over first..last, then each round: from its start less
// the lead-in to its end (a round not ended yet: to the next one's start, or
// to last while it runs), within first..last.
std::vector<TReplayRoundChoice> ReplayRoundChoices(const TMatch& match, double first, double last);

// The round (1-based) whose choice holds the time, the latest one where the
// lead-in of a round overlaps the end of the one before; 0: none.
size_t ReplayRoundAt(const std::vector<TReplayRoundChoice>& choices, double time);

// "0:41", "12:05", "1:02:05": the replay's times, whole seconds.
std::string ReplayTimeText(double seconds);

} // namespace orvalin
