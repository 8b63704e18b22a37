#pragma once
// The game's overview of a map: the description <mod>/overviews/<map>.txt (its
// zoom, origin and rotation, and the first layer's image and height), and where
// a world point lies on the overview's 1024x768 image.

#include <optional>
#include <string>
#include <string_view>

namespace orvalin {

struct TOverview {
    float Zoom = 1;
    float OriginX = 0, OriginY = 0, OriginZ = 0;
    bool Rotated = false;
    std::string Image; // as written, relative to the mod folder: "overviews/de_dust2.bmp"
    float Height = 0;  // the first layer's
};

// The image size the overview's numbers are made for.
inline constexpr int kOverviewImageWidth = 1024;
inline constexpr int kOverviewImageHeight = 768;

// The description in an overview text: keys in any letter case, values bare
// or quoted, // comments, CRLF or LF. Nothing when ZOOM or ORIGIN is missing
// or is no finite number, or when ZOOM is not above zero (the pixels divide by it).
std::optional<TOverview> ParseOverview(std::string_view text);

struct TMapPixel {
    double X = 0, Y = 0;
};

// The pixel of a world point (x, y) on the 1024x768 overview image.
TMapPixel OverviewPixel(const TOverview& overview, double worldX, double worldY);

// The same pixel on an image of another size, scaled by width/1024 and height/768.
TMapPixel OverviewPixelOnImage(const TOverview& overview, double worldX, double worldY,
                               int imageWidth, int imageHeight);

} // namespace orvalin
