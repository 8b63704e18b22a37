#pragma once
// A neutral grid behind the replay where there is no image of the map: a
// square fitted to the positions the recording holds on the map, with a line
// every so many world units.

#include "app/replay/Replay.h"
#include "gui/replay/ReplayBackdrop.h"

#include <cstddef>
#include <vector>

namespace orvalin {

class TGridBackdrop : public TReplayBackdrop {
public:
    // The positions of the map's time (from..to: the time it is played on) count.
    TGridBackdrop(double from, double to);
    // Takes in the samples added since the last call (the replay grows while
    // it is read); true when the fit changed.
    bool Fit(const TReplay& replay);

    QRectF Area() const override { return QRectF(0, 0, kSide, kSide); }
    QPointF MapPixel(double worldX, double worldY) const override;
    void Paint(QPainter& painter) const override;

    // The world units between two grid lines.
    double Step() const;

private:
    static constexpr double kSide = 1024;
    void Place();

    double From, To;
    std::vector<size_t> Counted; // samples taken in, per track
    bool Any = false;
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0; // of the positions taken in
    // The square shown, in world units: its left, its top (largest y) and side.
    double Left = -512, Top = 512, WorldSide = 1024;
};

} // namespace orvalin
