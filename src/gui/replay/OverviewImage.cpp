#include "gui/replay/OverviewImage.h"

#include "app/replay/TgaPicture.h"
#include "gui/QtText.h"

#include <QFile>
#include <QImageReader>

#include <cstring>

namespace orvalin {

namespace {

// A picture of the largest size with room for its header and colour map.
constexpr qint64 kLargestFile = qint64(kTgaLargestSide) * kTgaLargestSide * 4 + (1 << 20);

// Whether drawing needs the alpha: not when every pixel is opaque, and not
// when every alpha is zero, as some tools write 32-bit pictures (drawn as it
// stands, that map would vanish).
bool AlphaMatters(const QImage& image) {
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    bool visible = false, seeThrough = false;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            visible = visible || qAlpha(line[x]) != 0;
            seeThrough = seeThrough || qAlpha(line[x]) != 255;
        }
    }
    return visible && seeThrough;
}

// Qt's own TGA reader takes only uncompressed true colour with the format's
// later footer; overviews come in every kind, so they are read here.
QImage ReadTgaFile(const QString& path, QString& problem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
        return {};
    }
    if (file.size() > kLargestFile) {
        problem = QStringLiteral("the file is larger than an overview can be");
        return {};
    }
    const QByteArray bytes = file.readAll();
    const auto picture = ReadTga(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!picture.Problem.empty()) {
        problem = QString::fromStdString(picture.Problem);
        return {};
    }
    QImage image(picture.Width, picture.Height,
                 picture.HasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        problem = QStringLiteral("not enough memory for the picture");
        return {};
    }
    for (int y = 0; y < picture.Height; ++y)
        std::memcpy(image.scanLine(y), picture.Pixels.data() + size_t(y) * picture.Width,
                    size_t(picture.Width) * sizeof(uint32_t));
    return image;
}

QImage ReadWithQt(const QString& path, QString& problem) {
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.width() > kTgaLargestSide || size.height() > kTgaLargestSide) {
        problem = QStringLiteral("the picture of %1x%2 is larger than an overview can be")
                      .arg(size.width())
                      .arg(size.height());
        return {};
    }
    QImage image = reader.read();
    if (image.isNull())
        problem = reader.errorString();
    return image;
}

} // namespace

TOverviewImage LoadOverviewImage(const std::filesystem::path& file) {
    TOverviewImage loaded;
    const QString path = PathToQString(file.string());
    QString problem;
    const QImage image = path.endsWith(QLatin1String(".tga"), Qt::CaseInsensitive)
                             ? ReadTgaFile(path, problem)
                             : ReadWithQt(path, problem);
    if (image.isNull()) {
        loaded.Problem =
            QStringLiteral("Cannot read the overview image %1: %2.").arg(path, problem);
        return loaded;
    }
    // Indexed and 24-bit pictures would be converted on every frame drawn.
    loaded.Image = AlphaMatters(image) ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                       : image.convertToFormat(QImage::Format_RGB32);
    return loaded;
}

} // namespace orvalin
