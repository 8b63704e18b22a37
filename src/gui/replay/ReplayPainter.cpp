/*
 * Paint draws one scene of the replay through a TReplayView, which maps world points to canvas
 * points. It draws the kill flashes first, then makes two passes over the scene's dots. Each dot's
 * opacity comes from its age and whether it is alive. The recording player gets a ring, a dead
 * player a cross, and a living one a dot with a facing tick. Every dot then gets its name as a
 * picture that NameLabel renders once and keeps in Labels. The painter's state is saved on entry
 * and restored on exit.
 */
#include "gui/replay/ReplayPainter.h"

#include "app/match/MatchText.h"
#include "gui/QtText.h"
#include "gui/replay/ReplayColours.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvalin {
namespace {

constexpr double kTickLength = 8;
constexpr double kCrossSize = 5;
// The ring's radius is 6 + 4.5 = 10.5 px, so it sits 4.5 px outside the dot's edge.
constexpr double kRingRadius = TReplayPainter::kDotRadius + 4.5;
const QColor kHalo(255, 255, 255, 235);
const QColor kRing(0xF0, 0xA8, 0x00);
// Unseen players fade to this opacity as they age over this many seconds.
constexpr double kFaded = 0.35;
constexpr double kFadeSeconds = 10;
// The dead, and their names, step back behind the living.
constexpr double kDeadOpacity = 0.75;
// Names kept drawn at most; more (a long deathmatch's renames) start again.
constexpr int kMostLabels = 512;

// Round caps give the ends of ticks, crosses and kill lines rounded tips instead of square ones.
QPen Pen(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// A line in a colour over a wider white one, so it reads on a light grid and a dark map.
void HaloLine(QPainter& painter, QPointF from, QPointF to, const QColor& colour, double width) {
    // The halo is 2.5 px wider than the coloured line, so about 1.25 px of white shows on each
    // side of it.
    painter.setPen(Pen(kHalo, width + 2.5));
    painter.drawLine(from, to);
    painter.setPen(Pen(colour, width));
    painter.drawLine(from, to);
}

// The screen direction of a facing: the map may be turned against the world.
QPointF Facing(const TReplayView& view, const TReplayDot& dot, QPointF at) {
    const double yaw = dot.Yaw * std::numbers::pi / 180.0;
    // A point 64 world units ahead along the yaw goes through the same view as the dot, so a
    // turned or mirrored map turns the tick with it. The difference is then scaled to unit length.
    // If both points land on the same pixel, the tick points right.
    const QPointF ahead = view.At(dot.X + 64 * std::cos(yaw), dot.Y + 64 * std::sin(yaw)) - at;
    const double length = std::hypot(ahead.x(), ahead.y());
    return length > 0 ? ahead / length : QPointF(1, 0);
}

double Opacity(const TReplayDot& dot) {
    // Opacity falls linearly with age down to kFaded. For example, Age 5 gives 1 - 0.65 × 5 / 10 =
    // 0.675, and any Age from 10 up gives 0.35. An Age of 0 or less keeps the dot fully opaque.
    return dot.Age <= 0 ? 1.0 : std::max(kFaded, 1.0 - (1.0 - kFaded) * dot.Age / kFadeSeconds);
}

} // namespace

void TReplayPainter::Paint(QPainter& painter, const TReplay& replay, const TReplayScene& scene,
                           const TReplayView& view) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    PaintFlashes(painter, replay, scene, view);
    // Name pictures are rendered at the device's pixel ratio so they stay sharp on dense screens.
    // Without a paint device the ratio is taken as 1.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The dead below the living.
    for (int pass = 0; pass < 2; ++pass)
        for (const TReplayDot& dot : scene.Dots) {
            // Pass 0 takes only the dead and pass 1 only the living, so a living dot is never
            // covered by a cross.
            if (dot.Alive != (pass == 1))
                continue;
            const QPointF at = view.At(dot.X, dot.Y);
            const QColor colour = ReplayDotColour(replay, dot.Team);
            // Both factors multiply: a dead player with Age 0 is drawn at 0.75, and one with Age
            // 10 at 0.35 × 0.75 ≈ 0.26.
            painter.setOpacity(Opacity(dot) * (dot.Alive ? 1.0 : kDeadOpacity));
            // The ring below the dot and its tick, which cross it.
            if (dot.Recorder) {
                painter.setBrush(Qt::NoBrush);
                // A wider dark ring goes under the coloured one, so the coloured ring stands out
                // on light and dark maps alike.
                painter.setPen(Pen(QColor(0x30, 0x30, 0x30), 4));
                painter.drawEllipse(at, kRingRadius, kRingRadius);
                painter.setPen(Pen(kRing, 2.5));
                painter.drawEllipse(at, kRingRadius, kRingRadius);
            }
            if (!dot.Alive) {
                // Each diagonal runs 5 px from the centre in both directions, giving a 10 px
                // cross.
                const QPointF a(kCrossSize, kCrossSize), b(kCrossSize, -kCrossSize);
                HaloLine(painter, at - a, at + a, colour, 2.5);
                HaloLine(painter, at - b, at + b, colour, 2.5);
            } else {
                const QPointF facing = Facing(view, dot, at);
                // The tick runs from 5 px to 14 px out from the centre. The dot is drawn after it
                // and covers its inner end, so the tick appears to start at the dot's edge.
                HaloLine(painter, at + facing * (kDotRadius - 1),
                         at + facing * (kDotRadius + kTickLength), colour.darker(140), 2.5);
                painter.setPen(Pen(kHalo, 1.5));
                painter.setBrush(colour);
                painter.drawEllipse(at, kDotRadius, kDotRadius);
            }
            // A dot without a name passes an empty string. The slot is passed shifted up by one.
            const QString name = ToQString(MatchPlayerName(static_cast<uint8_t>(dot.Slot + 1),
                                                           dot.Name ? *dot.Name : std::string()));
            const QImage& label = NameLabel(name, colour, ratio);
            // The label sits 8 px right of the centre. Its height is divided by the ratio to get
            // logical pixels, so its bottom edge lands 3 px above the dot's centre.
            const QPointF corner =
                at + QPointF(kDotRadius + 2, -kDotRadius - label.height() / ratio + 3);
            painter.drawImage(corner, label);
        }
    painter.restore();
}

void TReplayPainter::PaintFlashes(QPainter& painter, const TReplay& replay,
                                  const TReplayScene& scene, const TReplayView& view) {
    for (const TReplayFlash& flash : scene.Flashes) {
        // Share is clamped to 0..1, and "left" is what remains of the flash. For example, Share
        // 0.25 gives opacity 0.75 and a burst of radius 6 + 10 × 0.25 = 8.5 px. Share 1 is
        // invisible at 16 px.
        const double left = 1.0 - std::clamp(static_cast<double>(flash.Share), 0.0, 1.0);
        QColor colour = ReplayDotColour(replay, flash.Team);
        const QPointF to = view.At(flash.ToX, flash.ToY);
        painter.setOpacity(left);
        // Only a kill with a known killer gets a line from killer to victim, 1 px thicker for a
        // headshot. Every flash gets the burst.
        if (flash.HasKiller)
            HaloLine(painter, view.At(flash.FromX, flash.FromY), to, colour,
                     flash.Headshot ? 3.5 : 2.5);
        // A burst where the victim fell, widening as it fades.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Pen(colour, 2));
        const double radius = kDotRadius + 10 * (1.0 - left);
        painter.drawEllipse(to, radius, radius);
    }
    painter.setOpacity(1);
}

const QImage& TReplayPainter::NameLabel(const QString& name, const QColor& colour,
                                        qreal pixelRatio) {
    // The key joins the name, the colour's name and the ratio. The newline keeps a name's text
    // apart from the colour part. Any change of any of the three renders a new picture.
    const QString key =
        name + QLatin1Char('\n') + colour.name() + QLatin1Char('@') + QString::number(pixelRatio);
    auto found = Labels.constFind(key);
    if (found != Labels.constEnd())
        return *found;
    // When the cache is full it is emptied at once rather than trimmed, and the labels are rebuilt
    // as they are asked for again.
    if (Labels.size() >= kMostLabels)
        Labels.clear();
    QFont font = QGuiApplication::font();
    font.setBold(true);
    const QFontMetricsF metrics(font);
    // The size is in logical pixels: 2 px of room on each side of the text and 1 px above and
    // below it. The image is then scaled by the ratio, so a 40 × 16 label at ratio 2 is 80 × 32
    // device pixels.
    const QSizeF size(metrics.horizontalAdvance(name) + 4, metrics.height() + 2);
    QImage label((size * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    label.setDevicePixelRatio(pixelRatio);
    label.fill(Qt::transparent);
    QPainter paint(&label);
    paint.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addText(QPointF(2, 1 + metrics.ascent()), font, name);
    // The glyph outline is stroked 3 px wide in white before it is filled, so 1.5 px of halo shows
    // around each letter. The fill then covers the inner half.
    paint.setPen(QPen(kHalo, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    paint.drawPath(path);
    paint.fillPath(path, colour.darker(115));
    paint.end();
    // The copy stored in the hash is what gets returned, so later calls with the same key find it.
    return *Labels.insert(key, label);
}

} // namespace orvalin
