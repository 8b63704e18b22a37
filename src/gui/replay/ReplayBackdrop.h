#pragma once
// What lies behind the replay's dots: the map's area, where a world point
// lies on it, and how it is painted (the game's overview image, or a grid
// fitted to the positions seen).

#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace orvalin {

class TReplayBackdrop {
public:
    virtual ~TReplayBackdrop() = default;
    // The map's area in its own units, those MapPixel gives (x right, y down).
    virtual QRectF Area() const = 0;
    // Where a world point lies on the map.
    virtual QPointF MapPixel(double worldX, double worldY) const = 0;
    // Paints the map; the painter's transform takes the area's units to the canvas.
    virtual void Paint(QPainter& painter) const = 0;
    // A line for under the map ("No overview for de_dust2: ..."), or empty.
    virtual QString Note() const { return {}; }
    // Moves on when the map moves under the same backdrop (a grid fitted
    // anew to more positions): what was drawn of it is drawn again.
    virtual int Revision() const { return 0; }
};

} // namespace orvalin
