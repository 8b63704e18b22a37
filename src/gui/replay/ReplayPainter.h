#pragma once
// Paints a moment of the replay over the map: the kills' lines that flash,
// a cross where each dead player fell, a dot for each living one in his
// team's colour with a tick where he faces and his name, and a ring around
// the recording player. Keeps the names' pictures between frames.

#include "app/replay/ReplayScene.h"
#include "gui/replay/ReplayView.h"

#include <QHash>
#include <QImage>
#include <QPointF>

class QPainter;

namespace orvalin {

class TReplayPainter {
public:
    static constexpr double kDotRadius = 6;

    void Paint(QPainter& painter, const TReplay& replay, const TReplayScene& scene,
               const TReplayView& view);

private:
    // The name in the team's colour on a light halo, drawn once.
    const QImage& NameLabel(const QString& name, const QColor& colour, qreal pixelRatio);
    void PaintFlashes(QPainter& painter, const TReplay& replay, const TReplayScene& scene,
                      const TReplayView& view);

    QHash<QString, QImage> Labels;
};

} // namespace orvalin
