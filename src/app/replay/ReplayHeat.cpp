/*
 * Turns the kills within a span into heat points. Each point takes the team its player had at the
 * kill's time, looked up through ReplayTeamAt.
 */
#include "app/replay/ReplayHeat.h"

#include "app/replay/ReplayTeams.h"

namespace orvalin {

std::vector<TReplayHeatPoint> ReplayHeatPoints(const TReplay& replay, TReplaySpan span) {
    std::vector<TReplayHeatPoint> points;
    for (const TReplayKill& kill : replay.Kills) {
        if (!span.Contains(kill.Time))
            continue;
        // Killer 0 is the world, and a killer equal to the victim is a suicide; neither gets a
        // killer point.
        if (kill.Killer != 0 && kill.Killer != kill.Victim && kill.KillerAt.Known)
            points.push_back({kill.KillerAt.X, kill.KillerAt.Y,
                              ReplayTeamAt(replay, kill.Killer, kill.Time), false});
        if (kill.VictimAt.Known)
            points.push_back({kill.VictimAt.X, kill.VictimAt.Y,
                              ReplayTeamAt(replay, kill.Victim, kill.Time), true});
    }
    return points;
}

} // namespace orvalin
