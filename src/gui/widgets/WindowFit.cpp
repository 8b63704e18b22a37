/*
 * Shrinks the wanted size to fit inside the available area, after the frame, and centres the
 * framed window there.
 */
#include "gui/widgets/WindowFit.h"

#include <algorithm>

namespace orvalin {

TWindowPlace FitWindowToScreen(QSize wanted, QSize frame, QRect available)
{
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
    const QSize size = wanted.boundedTo(room);
    const QSize outer = size + frame;
    // With an available width of 1000 and an outer width of 1200, the offset is max(0, -100) = 0,
    // so the left edge sits at available.x.
    const int x = available.x() + std::max(0, (available.width() - outer.width()) / 2);
    const int y = available.y() + std::max(0, (available.height() - outer.height()) / 2);
    return {QPoint(x, y), size};
}

} // namespace orvalin
