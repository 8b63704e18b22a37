#pragma once
// The replay's map: the backdrop, the heat overlay when asked for, and the
// players at the time shown. The mouse wheel zooms at the cursor, a drag moves
// the map, a double-click shows the whole map again.

#include "app/replay/ReplayScene.h"
#include "gui/replay/ReplayHeatLayer.h"
#include "gui/replay/ReplayPainter.h"

#include <QImage>
#include <QTransform>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace orvalin {

class TReplayBackdrop;

class TReplayCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TReplayCanvas(QWidget* parent = nullptr);

    // The replay and the map shown (both outlive the canvas or the next call).
    void SetReplay(const TReplay* replay);
    void SetBackdrop(const TReplayBackdrop* backdrop);
    const TReplayBackdrop* Backdrop() const { return Map; }
    void SetTime(double time);
    double Time() const { return Now; }
    TReplayHeatLayer& Heat() { return HeatLayer; }
    void ShowHeat(bool shown);
    // The whole map again: no zoom, no move.
    void ResetView();
    double Zoom() const { return Scale; }

    // Paints the map at the time shown over an area of that size (the
    // canvas's own, or a picture's).
    void PaintReplay(QPainter& painter, QSize size);
    // From the map's units to the canvas's pixels over an area of that size.
    QTransform MapToCanvas(QSize size) const;

    // The dots as drawn now, in the canvas's pixels (for tests).
    struct TDrawnDot {
        uint8_t Slot = 0;
        QPointF At;
        bool Alive = true;
        bool Recorder = false;
    };
    std::vector<TDrawnDot> DrawnDots();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ZoomAt(QPointF at, double factor);
    // The map as the view shows it, drawn again only when the view or the map changed.
    void PaintBackdrop(QPainter& painter, const TReplayView& view, QSize size);

    const TReplay* Replay = nullptr;
    const TReplayBackdrop* Map = nullptr;
    double Now = 0;
    TReplayScene Scene;
    TReplayPainter Painter;
    TReplayHeatLayer HeatLayer;
    bool HeatShown = false;
    QImage Background;
    QTransform BackgroundView;
    const TReplayBackdrop* BackgroundOf = nullptr;
    int BackgroundRevision = 0;
    // The user's zoom and move, after the map is fitted into the canvas.
    double Scale = 1;
    QPointF Shift;
    std::optional<QPointF> DragFrom;
};

} // namespace orvalin
