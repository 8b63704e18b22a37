/*
 * Collects round starts, only when the match has rounds, and kills within the span, then sorts
 * them together by time. Round starts carry team 0; a kill carries its killer's team at the kill's
 * time.
 */
#include "app/replay/ReplayMarks.h"

#include "app/replay/ReplayTeams.h"

#include <algorithm>

namespace orvalin {

std::vector<TReplayMark> ReplayMarks(const TReplay& replay, const TMatch& match, TReplaySpan span) {
    std::vector<TReplayMark> marks;
    if (match.HasRounds)
        for (const TMatchRound& round : match.Rounds)
            if (span.Contains(round.Start))
                marks.push_back({round.Start, TReplayMark::TKind::RoundStart, 0});
    for (const TReplayKill& kill : replay.Kills)
        if (span.Contains(kill.Time))
            marks.push_back({kill.Time, TReplayMark::TKind::Kill,
                             ReplayTeamAt(replay, kill.Killer, kill.Time)});
    // At equal times RoundStart, declared first in TKind, sorts before Kill. The stable sort keeps
    // equal marks in the order they were added.
    std::stable_sort(marks.begin(), marks.end(), [](const TReplayMark& a, const TReplayMark& b) {
        return a.Time < b.Time || (a.Time == b.Time && a.Kind < b.Kind);
    });
    return marks;
}

} // namespace orvalin
