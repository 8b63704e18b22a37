/*
 * Turns a match's rounds into the replay's chooser entries, with each span clamped to the
 * recording's first..last. It also finds which entry a time falls in and formats times as
 * whole-second text.
 */
#include "app/replay/ReplayRounds.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvalin {

double ReplayOpenTime(double moment, double first) {
    // Example: a moment at 10 in a recording that starts at 8 opens at 8, not 7.
    return std::max(first, moment - kReplayLeadIn);
}

std::vector<TReplayRoundChoice> ReplayRoundChoices(const TMatch& match, double first, double last) {
    std::vector<TReplayRoundChoice> choices;
    choices.push_back({0, {first, last}, "Whole recording"});
    if (!match.HasRounds)
        return choices;
    for (size_t i = 0; i < match.Rounds.size(); ++i) {
        const TMatchRound& round = match.Rounds[i];
        std::optional<double> end;
        // An unfinished round ends where the next one starts. The last unfinished round has no
        // end, so its span runs to last and its text stops at the dash, as in "Round 3 (0:41–)".
        if (round.Ended)
            end = round.End;
        else if (i + 1 < match.Rounds.size())
            end = match.Rounds[i + 1].Start;
        TReplaySpan span{std::clamp(ReplayOpenTime(round.Start, first), first, last),
                         std::clamp(end.value_or(last), first, last)};
        // Keeps the span from running backwards when its clamped end falls before its clamped
        // opening.
        span.To = std::max(span.From, span.To);
        std::string text = "Round " + std::to_string(round.Number) + " (" +
                           ReplayTimeText(round.Start) + "\u2013" +
                           (end ? ReplayTimeText(*end) : std::string()) + ")";
        choices.push_back({i + 1, span, std::move(text)});
    }
    return choices;
}

size_t ReplayRoundAt(const std::vector<TReplayRoundChoice>& choices, double time) {
    // Later choices overwrite earlier ones. Example: round 1 ends at 60 and round 2 opens at 57,
    // so time 58 gives 2.
    size_t found = 0;
    for (const TReplayRoundChoice& choice : choices)
        if (choice.Round != 0 && choice.Span.Contains(time))
            found = choice.Round;
    return found;
}

std::string ReplayTimeText(double seconds) {
    // A float time reaches 2^128 at most; beyond a million hours the text is no use anyway.
    const long long whole = std::isfinite(seconds) && seconds > 0
                                ? static_cast<long long>(std::min(seconds, 3.6e9))
                                : 0;
    const auto twoDigits = [](long long value) {
        return std::string(value < 10 ? "0" : "") + std::to_string(value);
    };
    if (whole >= 3600)
        return std::to_string(whole / 3600) + ":" + twoDigits(whole / 60 % 60) + ":" +
               twoDigits(whole % 60);
    return std::to_string(whole / 60) + ":" + twoDigits(whole % 60);
}

} // namespace orvalin
