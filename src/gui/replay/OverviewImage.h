#pragma once
// The picture of a map's overview (BMP or TGA) for the replay's background.

#include <QImage>
#include <QString>

#include <filesystem>

namespace orvalin {

struct TOverviewImage {
    QImage Image;    // null when the file could not be read
    QString Problem; // why not, for the line under the map
};

// The image ready to draw often: 32-bit, with premultiplied alpha only when
// some pixels are see-through and some are not. BMP through Qt, TGA (every kind) through ReadTga;
// pictures above 4096 pixels a side are refused.
TOverviewImage LoadOverviewImage(const std::filesystem::path& file);

} // namespace orvalin
