#pragma once
// The heat overlay of the replay: a soft spot in the team's colour where one
// of its players killed, the same with a small cross where one died. Drawn
// once into a picture while the points, the view and the size stay the same.

#include "app/replay/ReplayHeat.h"
#include "gui/replay/ReplayView.h"

#include <QImage>
#include <QSize>
#include <QTransform>

#include <vector>

class QPainter;

namespace orvalin {

class TReplayHeatLayer {
public:
    // New points: drawn anew at the next Paint.
    void SetPoints(std::vector<TReplayHeatPoint> points);
    const std::vector<TReplayHeatPoint>& Points() const { return Heat; }
    void Paint(QPainter& painter, const TReplay& replay, const TReplayView& view, QSize size);

private:
    void Draw(const TReplay& replay, const TReplayView& view, QSize size, qreal pixelRatio);

    std::vector<TReplayHeatPoint> Heat;
    QImage Drawn;
    bool Stale = true;
    QTransform DrawnView;
    const TReplayBackdrop* DrawnBackdrop = nullptr;
    int DrawnRevision = 0;
};

} // namespace orvalin
