#pragma once
// The game's overview of the map behind the replay: its image, and where a
// world point lies on it by the overview's description.

#include "app/replay/Overview.h"
#include "gui/replay/ReplayBackdrop.h"

#include <QImage>

namespace orvalin {

class TOverviewBackdrop : public TReplayBackdrop {
public:
    TOverviewBackdrop(const TOverview& overview, QImage image);

    QRectF Area() const override { return QRectF(0, 0, Image.width(), Image.height()); }
    QPointF MapPixel(double worldX, double worldY) const override;
    void Paint(QPainter& painter) const override;

private:
    TOverview Overview;
    QImage Image;
};

} // namespace orvalin
