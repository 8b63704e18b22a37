/*
 * Paints kill and death points as soft radial spots, with crosses for deaths, into a transparent
 * picture made at the device's pixel ratio, and draws that picture at each Paint. Paint draws the
 * picture again only when SetPoints has marked it stale or when the view transform, the backdrop,
 * its revision or the size has changed. Every other frame of playback costs one image draw.
 */
#include "gui/replay/ReplayHeatLayer.h"

#include "gui/replay/ReplayColours.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace orvalin {
namespace {

// A spot's reach in world units (a few steps of a player) and its strongest alpha.
constexpr double kReach = 96;
// Alpha at a spot's centre, fading to zero at its edge; overlapping spots build up where many
// points lie together.
constexpr int kCentreAlpha = 120;
// Least radius in canvas pixels. Example: if 96 world units come out as 4.8 pixels when zoomed far
// out, the spot is still drawn 5 pixels wide.
constexpr double kLeastRadius = 5;

} // namespace

void TReplayHeatLayer::SetPoints(std::vector<TReplayHeatPoint> points) {
    Heat = std::move(points);
    Stale = true;
}

void TReplayHeatLayer::Paint(QPainter& painter, const TReplay& replay, const TReplayView& view,
                             QSize size) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // view.Backdrop is dereferenced here, so Paint needs a view that has a backdrop.
    if (Stale || DrawnView != view.MapToCanvas || DrawnBackdrop != view.Backdrop ||
        DrawnRevision != view.Backdrop->Revision() || Drawn.size() != size * ratio)
        Draw(replay, view, size, ratio);
    painter.drawImage(QPointF(0, 0), Drawn);
}

void TReplayHeatLayer::Draw(const TReplay& replay, const TReplayView& view, QSize size,
                            qreal pixelRatio) {
    // The cache keys are stored before the early return, so an empty point list also counts as
    // drawn until something changes.
    Stale = false;
    DrawnView = view.MapToCanvas;
    DrawnBackdrop = view.Backdrop;
    DrawnRevision = view.Backdrop->Revision();
    Drawn = QImage(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    Drawn.setDevicePixelRatio(pixelRatio);
    Drawn.fill(Qt::transparent);
    if (Heat.empty())
        return;
    QPainter paint(&Drawn);
    paint.setRenderHint(QPainter::Antialiasing);
    paint.setPen(Qt::NoPen);
    for (const TReplayHeatPoint& point : Heat) {
        const QPointF at = view.At(point.X, point.Y);
        // The reach is carried through the view along world x and measured in canvas pixels, so
        // spots grow and shrink with the zoom and the map's scale.
        const QPointF edge = view.At(point.X + kReach, point.Y) - at;
        const double radius = std::max(kLeastRadius, std::hypot(edge.x(), edge.y()));
        QColor colour = ReplayDotColour(replay, point.Team);
        QRadialGradient spot(at, radius);
        colour.setAlpha(kCentreAlpha);
        spot.setColorAt(0, colour);
        colour.setAlpha(0);
        spot.setColorAt(1, colour);
        paint.setBrush(spot);
        paint.drawEllipse(at, radius, radius);
    }
    // The deaths' crosses over every spot.
    for (const TReplayHeatPoint& point : Heat) {
        // Crosses go in a second pass so that no later spot covers an earlier point's cross.
        if (!point.Death)
            continue;
        const QPointF at = view.At(point.X, point.Y);
        // The cross is darker than its spot and more opaque, 1.5 pixels thick and 6 pixels across.
        QColor colour = ReplayDotColour(replay, point.Team).darker(130);
        colour.setAlpha(190);
        paint.setPen(QPen(colour, 1.5));
        paint.drawLine(at + QPointF(-3, -3), at + QPointF(3, 3));
        paint.drawLine(at + QPointF(-3, 3), at + QPointF(3, -3));
    }
}

} // namespace orvalin
