#pragma once
// Where a world point is drawn on the replay's canvas: on the map (the
// backdrop), then as the map is fitted, zoomed and moved on the canvas.

#include "gui/replay/ReplayBackdrop.h"

#include <QTransform>

namespace orvalin {

struct TReplayView {
    const TReplayBackdrop* Backdrop = nullptr;
    QTransform MapToCanvas;

    QPointF At(double worldX, double worldY) const {
        return MapToCanvas.map(Backdrop->MapPixel(worldX, worldY));
    }
};

} // namespace orvalin
