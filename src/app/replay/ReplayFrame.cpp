/*
 * Builds a square of world space to draw the replay on when no overview image is used.
 * ReplayBounds gathers seen sample places and known kill points into a TWorldBounds.
 * FitReplayFrame turns those bounds into a centred square with a margin and a grid step. The frame
 * then maps points between world and unit coordinates and lists the grid lines inside it.
 */
#include "app/replay/ReplayFrame.h"

#include "app/replay/Replay.h"

#include <algorithm>
#include <cmath>

namespace orvalin {

namespace {

// A sample keeps coordinates as 16-bit numbers; nothing is drawn beyond them.
constexpr double kWorldLimit = 32768;
constexpr double kSmallestSide = 1024;
constexpr double kMargin = 0.1;
// Up to this side a grid line every 256 units still leaves room between lines.
constexpr double kFineGridSide = 4096;

std::vector<double> LinesBetween(double from, double to, double step) {
    std::vector<double> lines;
    // The first line is the smallest multiple of step at or above from. For example, from -700
    // with step 256 gives ceil(-2.73) = -2, so the lines are -512, -256, 0 and so on, up to to.
    for (double line = std::ceil(from / step) * step; line <= to; line += step)
        lines.push_back(line);
    return lines;
}

} // namespace

void TWorldBounds::Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    // Clamping makes an out-of-range point count at the edge rather than being dropped.
    x = std::clamp(x, -kWorldLimit, kWorldLimit);
    y = std::clamp(y, -kWorldLimit, kWorldLimit);
    // The first point sets both the minimum and the maximum, so the default zeros never widen the
    // bounds.
    if (Empty) {
        MinX = MaxX = x;
        MinY = MaxY = y;
        Empty = false;
        return;
    }
    MinX = std::min(MinX, x);
    MaxX = std::max(MaxX, x);
    MinY = std::min(MinY, y);
    MaxY = std::max(MaxY, y);
}

TWorldBounds ReplayBounds(const TReplay& replay) {
    TWorldBounds bounds;
    for (const auto& track : replay.Tracks)
        for (const auto& sample : track.Samples)
            if (sample.Seen())
                bounds.Add(sample.X, sample.Y);
    for (const auto& kill : replay.Kills)
        for (const auto* point : {&kill.KillerAt, &kill.VictimAt})
            if (point->Known)
                bounds.Add(point->X, point->Y);
    return bounds;
}

TUnitPoint TReplayFrame::ToUnit(double worldX, double worldY) const {
    // y is flipped because unit y grows downwards. With centre (0, 0) and side 1024, world (512,
    // 512) maps to (1, 0), the top right corner.
    return {(worldX - CenterX) / Side + 0.5, (CenterY - worldY) / Side + 0.5};
}

TWorldPoint TReplayFrame::ToWorld(TUnitPoint unit) const {
    return {CenterX + (unit.X - 0.5) * Side, CenterY - (unit.Y - 0.5) * Side};
}

std::vector<double> TReplayFrame::GridLinesX() const {
    return LinesBetween(CenterX - Side / 2, CenterX + Side / 2, GridStep);
}

std::vector<double> TReplayFrame::GridLinesY() const {
    return LinesBetween(CenterY - Side / 2, CenterY + Side / 2, GridStep);
}

TReplayFrame FitReplayFrame(const TWorldBounds& bounds) {
    TReplayFrame frame;
    if (!bounds.Empty) {
        const double larger = std::max(bounds.MaxX - bounds.MinX, bounds.MaxY - bounds.MinY);
        frame.CenterX = (bounds.MinX + bounds.MaxX) / 2;
        frame.CenterY = (bounds.MinY + bounds.MaxY) / 2;
        // For example, bounds 2000 by 500 give a side of 2000 * 1.2 = 2400. Bounds 100 by 100 give
        // 120, which is raised to 1024.
        frame.Side = std::max(larger * (1 + 2 * kMargin), kSmallestSide);
    }
    // Empty bounds keep the default side 8192 and get step 512. A side of 2400 gets step 256.
    frame.GridStep = frame.Side <= kFineGridSide ? 256 : 512;
    return frame;
}

} // namespace orvalin
