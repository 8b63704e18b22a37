/*
 * Draws a square grid over the area covered by the replay's positions within the from..to time
 * window. Fit grows the world bounds from the samples each track added since the last call. It
 * refits the square frame only when the bounds changed, and then bumps Fits as the revision.
 * MapPixel and Paint both go through that frame, scaled to a square kSide pixels wide.
 */
#include "gui/replay/GridBackdrop.h"

#include <QPainter>

#include <cmath>

namespace orvalin {
namespace {

const QColor kGround(0xEC, 0xEB, 0xE6);
const QColor kLine(0xD3, 0xD1, 0xC9);
const QColor kStrongLine(0xB4, 0xB1, 0xA6);
const QColor kBorder(0x9A, 0x97, 0x8C);
// Every line on a multiple of this many world units is drawn stronger.
constexpr double kStrongStep = 1024;

// Cosmetic pens keep their width in screen pixels whatever the painter's scale.
QPen CosmeticPen(const QColor& colour, double width = 1) {
    QPen pen(colour, width);
    pen.setCosmetic(true);
    return pen;
}

bool Strong(double world) {
    // std::remainder gives the signed distance to the nearest multiple of kStrongStep. For 2048.2
    // that is 0.2, so the line is strong; for 1000 it is -24, so it is not.
    return std::fabs(std::remainder(world, kStrongStep)) < 0.5;
}

} // namespace

TGridBackdrop::TGridBackdrop(double from, double to, QString note)
    : From(from), To(to), Line(std::move(note)) {}

bool TGridBackdrop::Fit(const TReplay& replay) {
    if (Counted.size() < replay.Tracks.size())
        Counted.resize(replay.Tracks.size(), 0);
    const TWorldBounds before = Bounds;
    for (size_t t = 0; t < replay.Tracks.size(); ++t) {
        const std::vector<TReplaySample>& samples = replay.Tracks[t].Samples;
        // The recording's clock started again and took samples back: look again.
        if (Counted[t] > samples.size())
            Counted[t] = 0;
        for (size_t s = Counted[t]; s < samples.size(); ++s)
            if (samples[s].Seen() && samples[s].Time >= From && samples[s].Time < To)
                Bounds.Add(samples[s].X, samples[s].Y);
        Counted[t] = samples.size();
    }
    // The bounds are compared with the copy taken before the loop. If no new sample fell outside
    // the old bounds, there is no refit and no new revision.
    if (Bounds.Empty == before.Empty && Bounds.MinX == before.MinX && Bounds.MaxX == before.MaxX &&
        Bounds.MinY == before.MinY && Bounds.MaxY == before.MaxY)
        return false;
    Square = FitReplayFrame(Bounds);
    ++Fits;
    return true;
}

QPointF TGridBackdrop::MapPixel(double worldX, double worldY) const {
    const TUnitPoint unit = Square.ToUnit(worldX, worldY);
    return QPointF(unit.X * kSide, unit.Y * kSide);
}

void TGridBackdrop::Paint(QPainter& painter) const {
    painter.fillRect(Area(), kGround);
    for (double x : Square.GridLinesX()) {
        painter.setPen(Strong(x) ? CosmeticPen(kStrongLine, 1.5) : CosmeticPen(kLine));
        const double px = MapPixel(x, 0).x();
        painter.drawLine(QPointF(px, 0), QPointF(px, kSide));
    }
    for (double y : Square.GridLinesY()) {
        painter.setPen(Strong(y) ? CosmeticPen(kStrongLine, 1.5) : CosmeticPen(kLine));
        const double py = MapPixel(0, y).y();
        painter.drawLine(QPointF(0, py), QPointF(kSide, py));
    }
    painter.setPen(CosmeticPen(kBorder));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(Area());
}

} // namespace orvalin
