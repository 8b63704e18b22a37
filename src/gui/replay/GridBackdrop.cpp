#include "gui/replay/GridBackdrop.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvalin {
namespace {

// Room around the positions, as a share of their extent.
constexpr double kMargin = 0.08;
// The least side shown: a few positions side by side still look like a place.
constexpr double kLeastSide = 1024;

} // namespace

TGridBackdrop::TGridBackdrop(double from, double to) : From(from), To(to) {}

bool TGridBackdrop::Fit(const TReplay& replay) {
    if (Counted.size() < replay.Tracks.size())
        Counted.resize(replay.Tracks.size(), 0);
    bool grew = false;
    for (size_t t = 0; t < replay.Tracks.size(); ++t) {
        const std::vector<TReplaySample>& samples = replay.Tracks[t].Samples;
        // A new reading starts the tracks again.
        if (Counted[t] > samples.size())
            Counted[t] = 0;
        for (size_t s = Counted[t]; s < samples.size(); ++s) {
            const TReplaySample& sample = samples[s];
            if (sample.Time < From || sample.Time >= To)
                continue;
            if (!Any) {
                MinX = MaxX = sample.X;
                MinY = MaxY = sample.Y;
                Any = grew = true;
                continue;
            }
            if (sample.X < MinX || sample.X > MaxX || sample.Y < MinY || sample.Y > MaxY) {
                MinX = std::min<double>(MinX, sample.X);
                MaxX = std::max<double>(MaxX, sample.X);
                MinY = std::min<double>(MinY, sample.Y);
                MaxY = std::max<double>(MaxY, sample.Y);
                grew = true;
            }
        }
        Counted[t] = samples.size();
    }
    if (grew)
        Place();
    return grew;
}

void TGridBackdrop::Place() {
    const double extent = std::max(MaxX - MinX, MaxY - MinY);
    WorldSide = std::max(kLeastSide, extent * (1 + 2 * kMargin));
    Left = (MinX + MaxX) / 2 - WorldSide / 2;
    Top = (MinY + MaxY) / 2 + WorldSide / 2;
}

QPointF TGridBackdrop::MapPixel(double worldX, double worldY) const {
    // y grows up in the world, down on the screen.
    return QPointF((worldX - Left) / WorldSide * kSide, (Top - worldY) / WorldSide * kSide);
}

double TGridBackdrop::Step() const {
    // Between 8 and 16 lines across, at a power of two of world units.
    double step = 64;
    while (WorldSide / step > 16)
        step *= 2;
    return step;
}

void TGridBackdrop::Paint(QPainter& painter) const {
    painter.fillRect(Area(), QColor(0xEC, 0xEB, 0xE6));
    const double step = Step();
    const double scale = kSide / WorldSide;
    QPen minor(QColor(0xD3, 0xD1, 0xC9));
    minor.setCosmetic(true);
    QPen major(QColor(0xB4, 0xB1, 0xA6));
    major.setCosmetic(true);
    major.setWidthF(1.5);
    // Lines at whole multiples of the step, every fourth stronger.
    for (double x = std::ceil(Left / step) * step; x <= Left + WorldSide; x += step) {
        painter.setPen(std::fmod(std::fabs(x), step * 4) < 0.5 ? major : minor);
        const double px = (x - Left) * scale;
        painter.drawLine(QPointF(px, 0), QPointF(px, kSide));
    }
    for (double y = std::floor(Top / step) * step; y >= Top - WorldSide; y -= step) {
        painter.setPen(std::fmod(std::fabs(y), step * 4) < 0.5 ? major : minor);
        const double py = (Top - y) * scale;
        painter.drawLine(QPointF(0, py), QPointF(kSide, py));
    }
    QPen border(QColor(0x9A, 0x97, 0x8C));
    border.setCosmetic(true);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(Area());
}

} // namespace orvalin
