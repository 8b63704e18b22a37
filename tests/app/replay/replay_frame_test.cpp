// The grid behind the replay when there is no overview: a square fitted
// around the positions seen.
#include "app/replay/Replay.h"
#include "app/replay/ReplayFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvalin {
namespace {

// Builds bounds from two opposite corners through Add, so each case widens the bounds the same way
// a replay does point by point; passing one point twice gives bounds of a single point.
TWorldBounds Bounds(double minX, double minY, double maxX, double maxY) {
    TWorldBounds bounds;
    bounds.Add(minX, minY);
    bounds.Add(maxX, maxY);
    return bounds;
}

// The side is the larger extent plus a tenth of it on each side: 2000 wide gives 2400 around (0,
// 250), and 4000 high gives 4800 around (200, -1000). One point gets 1024 and no points the whole
// map's 8192 around the origin. Sides of 2400 and 3600 keep the 256 grid, while 4800 and 8192 use
// 512.
TEST(ReplayFrameTest, FitsTheBoundsIntoASquareWithAMargin) {
    struct TCase {
        const char* Name;
        TWorldBounds Bounds;
        double CenterX, CenterY, Side, GridStep;
    } cases[] = {
        // 2000 wide and a tenth of it on either side.
        {"wider than high", Bounds(-1000, 0, 1000, 500), 0, 250, 2400, 256},
        {"higher than wide", Bounds(100, -3000, 300, 1000), 200, -1000, 4800, 512},
        {"one point", Bounds(640, -320, 640, -320), 640, -320, 1024, 256},
        {"nothing seen: the whole map", TWorldBounds{}, 0, 0, 8192, 512},
        {"3000 across: the fine grid", Bounds(0, 0, 3000, 10), 1500, 5, 3600, 256},
    };
    for (const auto& c : cases) {
        // Names the case in every failure reported inside this iteration.
        SCOPED_TRACE(c.Name);
        const auto frame = FitReplayFrame(c.Bounds);
        EXPECT_DOUBLE_EQ(frame.CenterX, c.CenterX);
        EXPECT_DOUBLE_EQ(frame.CenterY, c.CenterY);
        // The side comes from scaling by a tenth on each side, which need not be exact in double
        // arithmetic, so it is compared within a tolerance while the centre is compared exactly.
        EXPECT_NEAR(frame.Side, c.Side, 1e-9);
        EXPECT_EQ(frame.GridStep, c.GridStep);
        // Every corner of the bounds lies inside the square.
        if (!c.Bounds.Empty)
            for (const double x : {c.Bounds.MinX, c.Bounds.MaxX})
                for (const double y : {c.Bounds.MinY, c.Bounds.MaxY}) {
                    // The strict bounds hold because the margin keeps every corner off the
                    // square's edges, and that includes the single point.
                    const auto unit = frame.ToUnit(x, y);
                    EXPECT_TRUE(unit.X > 0 && unit.X < 1 && unit.Y > 0 && unit.Y < 1)
                        << x << " " << y;
                }
    }
}

TEST(ReplayFrameTest, DrawsXToTheRightAndYUpwardsAndMapsBack) {
    // The expected values follow from x = (worldX - (centerX - side/2)) / side and y = (centerY +
    // side/2 - worldY) / side. For example, (0, 850) gives y = (1450 - 850) / 2400 = 0.25, and
    // (600, 250) gives x = 1800 / 2400 = 0.75.
    const auto frame = FitReplayFrame(Bounds(-1000, 0, 1000, 500)); // side 2400 around (0, 250)
    const struct {
        double WorldX, WorldY, UnitX, UnitY;
    } points[] = {
        {0, 250, 0.5, 0.5},    {-1200, 1450, 0, 0}, // top left
        {1200, -950, 1, 1},                         // bottom right
        {600, 250, 0.75, 0.5}, {0, 850, 0.5, 0.25},
    };
    for (const auto& p : points) {
        const auto unit = frame.ToUnit(p.WorldX, p.WorldY);
        EXPECT_DOUBLE_EQ(unit.X, p.UnitX);
        EXPECT_DOUBLE_EQ(unit.Y, p.UnitY);
        // ToWorld must undo ToUnit at every point, the corners included.
        const auto world = frame.ToWorld(unit);
        EXPECT_DOUBLE_EQ(world.X, p.WorldX);
        EXPECT_DOUBLE_EQ(world.Y, p.WorldY);
    }
}

TEST(ReplayFrameTest, GridLinesLieOnMultiplesOfTheStepInsideTheSquare) {
    // With step 256, x from -1200 to 1200 gives lines from -1024 to 1024, since 1280 lies outside.
    // For y from -950 to 1450, -1024 lies below and 1536 above, leaving -768 through 1280.
    const auto frame = FitReplayFrame(Bounds(-1000, 0, 1000, 500)); // x -1200..1200, y -950..1450
    EXPECT_EQ(frame.GridLinesX(),
              (std::vector<double>{-1024, -768, -512, -256, 0, 256, 512, 768, 1024}));
    EXPECT_EQ(frame.GridLinesY(),
              (std::vector<double>{-768, -512, -256, 0, 256, 512, 768, 1024, 1280}));
    const auto whole = FitReplayFrame({});
    // Both ends count: 8192 / 512 = 16 gaps, so 17 lines.
    EXPECT_EQ(whole.GridLinesX().size(), 17u); // -4096..4096 every 512
}

TEST(ReplayFrameTest, BoundsComeFromPositionsSeenAndKillsAndStayWithinTheWorld) {
    TReplay replay;
    TReplayTrack track;
    const auto sample = [](int16_t x, int16_t y, uint8_t flags) {
        TReplaySample s;
        s.X = x;
        s.Y = y;
        s.Flags = flags;
        return s;
    };
    // Only the samples flagged kSeen count, whether alive or dead, so (9000, 9000) is left out.
    track.Samples = {sample(-500, 200, TReplaySample::kSeen | TReplaySample::kAlive),
                     sample(300, -100, TReplaySample::kSeen),
                     sample(9000, 9000, 0)}; // never shown where it is
    replay.Tracks.push_back(track);
    TReplayKill kill;
    // A kill position counts only when Known. The killer at (700, 50) raises MaxX to 700, while
    // the victim at (-3000, -3000) is ignored, giving x -500..700 and y -100..200.
    kill.KillerAt = {700, 50, 0, true};
    kill.VictimAt = {-3000, -3000, 0, false};
    replay.Kills.push_back(kill);
    const auto bounds = ReplayBounds(replay);
    ASSERT_FALSE(bounds.Empty);
    EXPECT_EQ(bounds.MinX, -500);
    EXPECT_EQ(bounds.MaxX, 700);
    EXPECT_EQ(bounds.MinY, -100);
    EXPECT_EQ(bounds.MaxY, 200);
    EXPECT_TRUE(ReplayBounds(TReplay{}).Empty);

    // A point that is no number does not count; one far out counts at the edge.
    TWorldBounds wild;
    // A coordinate that is NaN or infinite drops the whole point, so both calls leave the bounds
    // empty.
    wild.Add(std::numeric_limits<double>::quiet_NaN(), 0);
    wild.Add(0, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(wild.Empty);
    // A finite coordinate beyond the world is clamped to ±32768 rather than dropped.
    wild.Add(1e30, -1e30);
    wild.Add(0, 0);
    EXPECT_EQ(wild.MaxX, 32768);
    EXPECT_EQ(wild.MinY, -32768);
    const auto frame = FitReplayFrame(wild);
    // The clamped bounds keep the frame to a bounded number of grid lines instead of one line per
    // step across an enormous side.
    EXPECT_LT(frame.GridLinesX().size(), 200u);
}

} // namespace
} // namespace orvalin
