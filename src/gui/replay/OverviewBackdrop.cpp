/*
 * Shows an overview picture at its own pixel size and maps world points onto it through
 * OverviewPixelOnImage with the image's width and height.
 */
#include "gui/replay/OverviewBackdrop.h"

#include <QPainter>

namespace orvalin {

TOverviewBackdrop::TOverviewBackdrop(const TOverview& overview, QImage image)
    : Overview(overview), Image(std::move(image)) {}

QPointF TOverviewBackdrop::MapPixel(double worldX, double worldY) const {
    const TMapPixel pixel =
        OverviewPixelOnImage(Overview, worldX, worldY, Image.width(), Image.height());
    return QPointF(pixel.X, pixel.Y);
}

void TOverviewBackdrop::Paint(QPainter& painter) const {
    // Black shows behind any see-through pixels of the image.
    painter.fillRect(Area(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(0, 0), Image);
}

} // namespace orvalin
