// What the replay shows at a moment, the slider's marks and the heat: who is
// drawn where, who is left out, which kills flash, and each team's points.
#include "app/replay/ReplayHeat.h"
#include "app/replay/ReplayMarks.h"
#include "app/replay/ReplayScene.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

constexpr uint8_t kT = 1, kCT = 2, kSpectator = 3;

TReplaySample Sample(float time, int16_t x, int16_t y, uint8_t team, bool alive = true,
                     bool seen = true) {
    TReplaySample sample;
    sample.Time = time;
    sample.X = x;
    sample.Y = y;
    sample.Team = team;
    sample.Flags = static_cast<uint8_t>((alive ? TReplaySample::kAlive : 0) |
                                        (seen ? TReplaySample::kSeen : 0));
    return sample;
}

TReplayKill Kill(float time, uint8_t killer, uint8_t victim, TReplayPoint killerAt,
                 TReplayPoint victimAt) {
    TReplayKill kill;
    kill.Time = time;
    kill.Killer = killer;
    kill.Victim = victim;
    kill.KillerAt = killerAt;
    kill.VictimAt = victimAt;
    return kill;
}

// A terrorist (slot 0, the recorder) kills a CT (slot 1) at 10 s; a
// spectator (slot 2) is dead throughout; a CT (slot 3) leaves after 5 s.
TReplay Fixture() {
    TReplay replay;
    replay.Teams = {"", "TERRORIST", "CT", "SPECTATOR"};
    replay.Tracks.resize(4);
    replay.Tracks[0] = {0, true, {Sample(0, 0, 0, kT), Sample(20, 200, 0, kT)}, {{0, "terror"}}};
    replay.Tracks[1] = {
        1, false, {Sample(0, 500, 0, kCT), Sample(10, 400, 0, kCT, false)}, {{0, "victim"}}};
    replay.Tracks[2] = {2, false, {Sample(0, 0, 0, kSpectator, false)}, {{0, "watcher"}}};
    replay.Tracks[3] = {3, false, {Sample(0, -100, -100, kCT), Sample(5, -100, -100, kCT)}, {}};
    replay.Kills = {Kill(10, 1, 2, {100, 0, 0, true}, {400, 0, 0, true}),
                    Kill(12, 0, 4, {}, {-100, -100, 0, true})}; // the world
    replay.FirstTime = 0;
    replay.LastTime = 20;
    return replay;
}

TEST(ReplayScene, DotsWhereThePlayersAreTheDeadWhereTheyFellTheRecorderOnTop) {
    const TReplay replay = Fixture();
    TReplayScene scene;
    FillReplayScene(replay, 10.5, scene);
    ASSERT_EQ(scene.Dots.size(), 3u); // the dead spectator is left out
    EXPECT_EQ(scene.Dots.back().Slot, 0);
    EXPECT_TRUE(scene.Dots.back().Recorder);
    EXPECT_FLOAT_EQ(scene.Dots.back().X, 105); // on its way from 0 to 200
    EXPECT_EQ(*scene.Dots.back().Name, "terror");
    EXPECT_EQ(scene.Dots[0].Slot, 1);
    EXPECT_FALSE(scene.Dots[0].Alive);
    EXPECT_FLOAT_EQ(scene.Dots[0].X, 400);
    // Silent since 5 s: he ages from his last sample.
    EXPECT_EQ(scene.Dots[1].Slot, 3);
    EXPECT_FLOAT_EQ(scene.Dots[1].Age, 5.5f);
    ASSERT_EQ(scene.Flashes.size(), 1u);
    EXPECT_TRUE(scene.Flashes[0].HasKiller);
    EXPECT_EQ(scene.Flashes[0].Team, kT);
    EXPECT_FLOAT_EQ(scene.Flashes[0].Share, 0.5f);
    // A second after the kill its line has gone; the world's kill flashes without one.
    FillReplayScene(replay, 12.25, scene);
    ASSERT_EQ(scene.Flashes.size(), 1u);
    EXPECT_FALSE(scene.Flashes[0].HasKiller);
    EXPECT_FLOAT_EQ(scene.Flashes[0].FromX, -100);
    // Before anyone's first sample there is nothing to draw.
    FillReplayScene(replay, -1, scene);
    EXPECT_TRUE(scene.Dots.empty());
}

TEST(ReplayScene, MarksAndHeatWithinTheSpanInTheKillersAndVictimsTeams) {
    const TReplay replay = Fixture();
    TMatch match;
    match.HasRounds = true;
    match.Rounds.resize(2);
    match.Rounds[0].Start = 1;
    match.Rounds[1].Start = 12; // the same time as the world's kill: the start comes first
    const std::vector<TReplayMark> marks = ReplayMarks(replay, match, {0, 20});
    using K = TReplayMark::TKind;
    EXPECT_EQ(
        marks,
        (std::vector<TReplayMark>{
            {1, K::RoundStart, 0}, {10, K::Kill, kT}, {12, K::RoundStart, 0}, {12, K::Kill, 0}}));
    EXPECT_EQ(ReplayMarks(replay, match, {11, 20}).size(), 2u);

    const std::vector<TReplayHeatPoint> heat = ReplayHeatPoints(replay, {0, 20});
    ASSERT_EQ(heat.size(), 3u); // the world's kill has a death alone
    EXPECT_FALSE(heat[0].Death);
    EXPECT_EQ(heat[0].Team, kT);
    EXPECT_FLOAT_EQ(heat[0].X, 100);
    EXPECT_TRUE(heat[1].Death);
    EXPECT_EQ(heat[1].Team, kCT);
    EXPECT_TRUE(heat[2].Death);
    EXPECT_EQ(heat[2].Team, kCT);
    EXPECT_TRUE(ReplayHeatPoints(replay, {0, 5}).empty());
}

} // namespace
} // namespace orvalin
