/*
 * Draws a replay onto a widget in three layers, each over the one before: the backdrop cached as a
 * picture, the heat layer when it is shown, then the dots at the current time. MapToCanvas fits
 * the backdrop's area into the widget with a margin and centres it, then applies the user's zoom
 * and move, and every layer uses that one transform. The wheel, a left drag and a double-click
 * only change Scale and Shift and ask for a repaint. The cached backdrop is drawn again when that
 * transform, the size, the backdrop or its revision changes.
 */
#include "gui/replay/ReplayCanvas.h"

#include "gui/replay/ReplayBackdrop.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace orvalin {
namespace {

// Pixels kept free on each side of the fitted map; MapToCanvas takes two of them from each
// dimension.
constexpr double kMargin = 6;
// Bounds of the user's zoom as ZoomAt clamps it: half the fitted size at least, 32 times at most.
constexpr double kLeastZoom = 0.5;
constexpr double kMostZoom = 32;
// One notch of the wheel.
constexpr double kWheelStep = 1.25;
// Fill where no map lies, used for the canvas and for the cached backdrop before the map is
// painted onto it.
const QColor kOutside(0xC9, 0xC7, 0xBF);

} // namespace

TReplayCanvas::TReplayCanvas(QWidget* parent) : QWidget(parent) {
    setMinimumSize(160, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::ClickFocus);
    // Opaque painting is allowed because PaintReplay fills the whole rectangle before anything
    // else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
}

void TReplayCanvas::SetReplay(const TReplay* replay) {
    Replay = replay;
    update();
}

// Only the pointer is kept. PaintBackdrop compares it with BackgroundOf, so a different backdrop
// redraws the cache at the next paint.
void TReplayCanvas::SetBackdrop(const TReplayBackdrop* backdrop) {
    Map = backdrop;
    update();
}

void TReplayCanvas::SetTime(double time) {
    Now = time;
    update();
}

void TReplayCanvas::ShowHeat(bool shown) {
    HeatShown = shown;
    update();
}

void TReplayCanvas::ResetView() {
    Scale = 1;
    Shift = QPointF();
    update();
}

// Example: an area of 1024 by 1024 in a 500 by 300 widget gives fit = min(488/1024, 288/1024) =
// 0.28125. The map is then 288 pixels square, offset by (106, 6) to centre it.
QTransform TReplayCanvas::MapToCanvas(QSize size) const {
    if (!Map)
        return {};
    const QRectF area = Map->Area();
    const double fit = std::min((size.width() - 2 * kMargin) / area.width(),
                                (size.height() - 2 * kMargin) / area.height());
    // Keeps the scale positive when the widget is smaller than its two margins.
    const double scale = std::max(fit, 1e-6);
    const QPointF offset((size.width() - area.width() * scale) / 2,
                         (size.height() - area.height() * scale) / 2);
    QTransform fitted = QTransform::fromTranslate(-area.left(), -area.top()) *
                        QTransform::fromScale(scale, scale) *
                        QTransform::fromTranslate(offset.x(), offset.y());
    // The user's transform comes after the fit, so Shift is in canvas pixels and Scale zooms about
    // the canvas's corner. ZoomAt corrects Shift so the point under the cursor stays put.
    return fitted * QTransform(Scale, 0, 0, Scale, Shift.x(), Shift.y());
}

void TReplayCanvas::PaintReplay(QPainter& painter, QSize size) {
    painter.fillRect(QRect(QPoint(0, 0), size), kOutside);
    if (!Map || !Replay)
        return;
    // PaintBackdrop dereferences Map, so it is reached only past the check above.
    const TReplayView view{Map, MapToCanvas(size)};
    PaintBackdrop(painter, view, size);
    if (HeatShown)
        HeatLayer.Paint(painter, *Replay, view, size);
    // The scene is rebuilt from Now at every paint, into the reused Scene member.
    FillReplayScene(*Replay, Now, Scene);
    Painter.Paint(painter, *Replay, Scene, view);
}

void TReplayCanvas::PaintBackdrop(QPainter& painter, const TReplayView& view, QSize size) {
    // The cache is made at the device's pixel ratio so it stays sharp on dense screens; a painter
    // with no device counts as ratio 1.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Any one of four changes redraws the cache: the device size, the view (a zoom, a drag or a
    // resize), the backdrop pointer, or its Revision, which moves when a grid is fitted to more
    // positions.
    if (Background.size() != size * ratio || BackgroundView != view.MapToCanvas ||
        BackgroundOf != Map || BackgroundRevision != Map->Revision()) {
        Background = QImage(size * ratio, QImage::Format_RGB32);
        Background.setDevicePixelRatio(ratio);
        Background.fill(kOutside);
        QPainter paint(&Background);
        paint.setTransform(view.MapToCanvas);
        Map->Paint(paint);
        BackgroundView = view.MapToCanvas;
        BackgroundOf = Map;
        BackgroundRevision = Map->Revision();
    }
    painter.drawImage(QPointF(0, 0), Background);
}

std::vector<TReplayCanvas::TDrawnDot> TReplayCanvas::DrawnDots() {
    std::vector<TDrawnDot> dots;
    if (!Map || !Replay)
        return dots;
    // Uses the same scene and the same transform a paint at the widget's current size would use,
    // so the points match what is drawn. The list is empty with no backdrop or replay.
    const TReplayView view{Map, MapToCanvas(size())};
    FillReplayScene(*Replay, Now, Scene);
    for (const TReplayDot& dot : Scene.Dots)
        dots.push_back({dot.Slot, view.At(dot.X, dot.Y), dot.Alive, dot.Recorder});
    return dots;
}

void TReplayCanvas::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    PaintReplay(painter, size());
}

void TReplayCanvas::ZoomAt(QPointF at, double factor) {
    // The factor is recomputed from the clamped scale so that Shift matches the zoom actually
    // reached; at a limit it becomes 1 and nothing moves.
    const double scale = std::clamp(Scale * factor, kLeastZoom, kMostZoom);
    factor = scale / Scale;
    // The point under the cursor stays under it.
    Shift = (Shift - at) * factor + at;
    Scale = scale;
    update();
}

void TReplayCanvas::wheelEvent(QWheelEvent* event) {
    // angleDelta counts eighths of a degree, 120 to a usual notch, so a half notch from a fine
    // wheel zooms by 1.25^0.5. A horizontal-only scroll gives zero and changes nothing.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    ZoomAt(event->position(), std::pow(kWheelStep, notches));
    event->accept();
}

void TReplayCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // DragFrom holds the last position seen; mouseMoveEvent moves the map only while it is set.
    DragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void TReplayCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!DragFrom)
        return QWidget::mouseMoveEvent(event);
    // Shift moves by the mouse's step since the last event, so the map follows the cursor one to
    // one at any zoom.
    Shift += event->position() - *DragFrom;
    DragFrom = event->position();
    update();
}

void TReplayCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        DragFrom.reset();
        setCursor(Qt::OpenHandCursor);
    }
    QWidget::mouseReleaseEvent(event);
}

void TReplayCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        ResetView();
}

} // namespace orvalin
