#pragma once
// A neutral grid behind the replay where the game's overview of the map is
// not at hand: a square fitted to the positions the recording shows on the
// map, with a line every so many world units.

#include "app/replay/Replay.h"
#include "app/replay/ReplayFrame.h"
#include "gui/replay/ReplayBackdrop.h"

#include <cstddef>
#include <vector>

namespace orvalin {

class TGridBackdrop : public TReplayBackdrop {
public:
    // The positions of the map's time count (from..to: while it is played);
    // note: the line for under the map (why there is no overview).
    TGridBackdrop(double from, double to, QString note = {});
    // Takes in the samples added since the last call (the replay grows while
    // it is read); true when the square changed.
    bool Fit(const TReplay& replay);
    const TReplayFrame& Frame() const { return Square; }

    QRectF Area() const override { return QRectF(0, 0, kSide, kSide); }
    QPointF MapPixel(double worldX, double worldY) const override;
    void Paint(QPainter& painter) const override;
    QString Note() const override { return Line; }
    int Revision() const override { return Fits; }

private:
    static constexpr double kSide = 1024;

    double From, To;
    QString Line;
    std::vector<size_t> Counted; // samples taken in, per track
    TWorldBounds Bounds;
    TReplayFrame Square = FitReplayFrame(TWorldBounds{});
    int Fits = 0;
};

} // namespace orvalin
