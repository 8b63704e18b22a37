/*
 * Builds one moment of the replay from its tracks and kills: a dot for each player whose position
 * is known, and a fading line for each kill in the last kReplayFlashSeconds. Both are refilled
 * into the caller's scene on each call.
 */
#include "app/replay/ReplayScene.h"

#include "app/replay/ReplayTeams.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace orvalin {
namespace {

void AddDots(const TReplay& replay, float time, std::vector<TReplayDot>& dots) {
    std::optional<size_t> recorder;
    for (const TReplayTrack& track : replay.Tracks) {
        const std::optional<TReplayPosition> at = replay.PositionAt(track, time);
        // A dead player is kept only while his team plays, so a dead spectator leaves no cross.
        if (!at || (!at->Alive && !ReplayTeamPlays(replay, at->Team)))
            continue;
        TReplayDot dot;
        dot.Slot = track.Slot;
        dot.X = at->X;
        dot.Y = at->Y;
        dot.Yaw = at->Yaw;
        dot.Team = at->Team;
        dot.Alive = at->Alive;
        dot.Recorder = track.Recorder;
        dot.Age = at->Age;
        const float silent = time - track.Samples.back().Time;
        // A position from a live sample has age 0. Once the track has had no sample for over
        // kReplaySilence, the age counts from its last sample instead. Example: the last sample at
        // 10 seen at 13.5 gives 3.5.
        if (dot.Age == 0 && silent > kReplaySilence)
            dot.Age = silent;
        dot.Name = &track.NameAt(time);
        if (dot.Recorder)
            recorder = dots.size();
        dots.push_back(dot);
    }
    // The rotation moves the recorder's dot to the end and keeps the others in their order.
    if (recorder)
        std::rotate(dots.begin() + static_cast<std::ptrdiff_t>(*recorder),
                    dots.begin() + static_cast<std::ptrdiff_t>(*recorder) + 1, dots.end());
}

void AddFlashes(const TReplay& replay, float time, std::vector<TReplayFlash>& flashes) {
    // Every kill is looked at: a few thousand at most, and a recording whose
    // clock starts again has them out of time order.
    for (auto kill = replay.Kills.begin(); kill != replay.Kills.end(); ++kill) {
        if (kill->Time > time || kill->Time < time - kReplayFlashSeconds || !kill->VictimAt.Known)
            continue;
        TReplayFlash flash;
        // World kills (killer 0) and suicides draw no line: both ends sit at the victim's place.
        flash.HasKiller = kill->Killer != 0 && kill->Killer != kill->Victim && kill->KillerAt.Known;
        flash.FromX = flash.HasKiller ? kill->KillerAt.X : kill->VictimAt.X;
        flash.FromY = flash.HasKiller ? kill->KillerAt.Y : kill->VictimAt.Y;
        flash.ToX = kill->VictimAt.X;
        flash.ToY = kill->VictimAt.Y;
        flash.Team = ReplayTeamAt(replay, kill->Killer, kill->Time);
        flash.Headshot = kill->Headshot;
        // Example: a kill at 10.0 seen at 10.25 gives Share 0.25.
        flash.Share = (time - kill->Time) / kReplayFlashSeconds;
        flashes.push_back(flash);
    }
}

} // namespace

void FillReplayScene(const TReplay& replay, double time, TReplayScene& scene) {
    scene.Dots.clear();
    scene.Flashes.clear();
    // Narrowed to float once, for both passes.
    const float at = static_cast<float>(time);
    AddDots(replay, at, scene.Dots);
    AddFlashes(replay, at, scene.Flashes);
}

} // namespace orvalin
