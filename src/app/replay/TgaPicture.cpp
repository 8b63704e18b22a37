/*
 * Decodes a TGA file's bytes into pixels ordered from the top left as 0xAARRGGBB. ReadTga checks
 * the 18-byte header and turns any colour map into ready colours. It then unpacks the plain or
 * run-length pixel data in file order and reorders rows and columns as the descriptor asks. Each
 * failure returns through Fail with a message and no pixels.
 */
#include "app/replay/TgaPicture.h"

#include <algorithm>
#include <optional>

namespace orvalin {

namespace {

// The run-length bit 8 is added to one of the three kinds, so 9, 10 and 11 are their run-length
// forms.
enum TImageType : uint8_t { kColourMapped = 1, kTrueColour = 2, kGrey = 3, kRunLength = 8 };

uint32_t Le16(std::string_view bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
}

// 5 bits to 8, so that 31 becomes 255.
uint32_t Expand5(uint32_t value) {
    // Example: 16 becomes 128 | 4 = 132.
    return (value << 3) | (value >> 2);
}

// A stored pixel of 1 to 4 bytes as 0xAARRGGBB; `alpha` says whether the
// stored alpha (or 16-bit attribute) counts.
uint32_t Colour(const uint8_t* p, int bytesPerPixel, bool grey, bool alpha) {
    if (grey) {
        // A 16-bit grey pixel is grey followed by alpha. An 8-bit one is opaque.
        const uint32_t a = bytesPerPixel == 2 && alpha ? p[1] : 255;
        return a << 24 | uint32_t(p[0]) << 16 | uint32_t(p[0]) << 8 | p[0];
    }
    switch (bytesPerPixel) {
    case 2: {
        const uint32_t v = p[0] | p[1] << 8;
        // When alpha counts, the pixel is opaque with the attribute bit set and fully clear
        // without it.
        const uint32_t a = alpha && !(v & 0x8000) ? 0 : 255;
        return a << 24 | Expand5((v >> 10) & 31) << 16 | Expand5((v >> 5) & 31) << 8 |
               Expand5(v & 31);
    }
    case 3:
        // Stored bytes are blue, green, red (then alpha), hence the reversed order.
        return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    case 4:
        return (alpha ? uint32_t(p[3]) : 255u) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 |
               p[0];
    default:
        return 0xFF000000u;
    }
}

TTgaPicture Fail(std::string problem) {
    TTgaPicture picture;
    picture.Problem = std::move(problem);
    return picture;
}

} // namespace

TTgaPicture ReadTga(std::string_view bytes) {
    constexpr size_t kHeader = 18;
    if (bytes.size() < kHeader)
        return Fail("the file is shorter than a TGA header");
    const auto byte = [&](size_t at) { return static_cast<uint8_t>(bytes[at]); };
    const uint8_t idLength = byte(0), mapType = byte(1), type = byte(2);
    const uint32_t mapFirst = Le16(bytes, 3), mapLength = Le16(bytes, 5);
    const uint8_t mapBits = byte(7);
    const int width = static_cast<int>(Le16(bytes, 12)), height = static_cast<int>(Le16(bytes, 14));
    const uint8_t bits = byte(16), descriptor = byte(17);

    // Example: type 10 is run-length true colour, and type 8 masks to 0 and is refused.
    const uint8_t kind = type & ~kRunLength;
    const bool runLength = (type & kRunLength) != 0;
    if ((kind != kColourMapped && kind != kTrueColour && kind != kGrey) || type > 11)
        return Fail("TGA image type " + std::to_string(type) + " is none this program reads");
    if (width == 0 || height == 0)
        return Fail("the TGA picture is empty");
    if (width > kTgaLargestSide || height > kTgaLargestSide)
        return Fail("the TGA picture of " + std::to_string(width) + "x" + std::to_string(height) +
                    " is larger than an overview can be");
    const bool bitsFit = kind == kColourMapped ? bits == 8
                         : kind == kGrey       ? bits == 8 || bits == 16
                                         : bits == 15 || bits == 16 || bits == 24 || bits == 32;
    if (!bitsFit)
        return Fail("TGA pictures of this kind have no " + std::to_string(bits) + "-bit pixels");
    // Rounds up: 15 bits take 2 bytes, 24 take 3.
    const int bytesPerPixel = (bits + 7) / 8;
    // The descriptor's alpha bits say whether the fourth byte (or the 16-bit
    // attribute) is a real alpha; many writers leave it at zero otherwise.
    const bool alpha = (descriptor & 0x0F) != 0 && (bits == 32 || bits == 16);

    // The image ID, idLength bytes after the header, is skipped unread.
    size_t at = kHeader + idLength;
    std::vector<uint32_t> map;
    bool mapAlpha = false;
    if (mapType == 1) {
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
            return Fail("a TGA colour map of " + std::to_string(mapBits) + "-bit entries");
        const size_t entryBytes = (mapBits + 7) / 8;
        // Dividing the bytes left, rather than multiplying the count, cannot overflow. Example:
        // 1000 bytes left hold 333 three-byte entries, so a map of 256 passes and one of 400
        // fails. at past the end is tested first so the subtraction cannot wrap.
        if (at > bytes.size() || (bytes.size() - at) / entryBytes < mapLength)
            return Fail("the TGA colour map runs past the end of the file");
        mapAlpha = mapBits == 32 && (descriptor & 0x0F) != 0;
        // A map is read and stepped over even when the picture is not colour-mapped, so at lands
        // on the pixel data.
        for (uint32_t i = 0; i < mapLength; ++i, at += entryBytes)
            map.push_back(Colour(reinterpret_cast<const uint8_t*>(bytes.data() + at),
                                 static_cast<int>(entryBytes), false, mapAlpha));
    } else if (mapType != 0) {
        return Fail("TGA colour map type " + std::to_string(mapType) +
                    " is none this program reads");
    }
    // Covers both a missing map (map type 0) and a map of zero entries.
    if (kind == kColourMapped && map.empty())
        return Fail("the colour-mapped TGA picture has no colour map");
    if (at > bytes.size())
        return Fail("the TGA picture's data runs past the end of the file");

    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint32_t> stored;
    stored.reserve(count);
    const auto pixelAt = [&](size_t offset) -> std::optional<uint32_t> {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + offset);
        if (kind != kColourMapped)
            return Colour(p, bytesPerPixel, kind == kGrey, alpha);
        // Stored indices start at mapFirst. Example: with mapFirst 16, index 16 is map[0] and
        // index 5 is refused.
        if (p[0] < mapFirst || p[0] - mapFirst >= map.size())
            return std::nullopt;
        return map[p[0] - mapFirst];
    };
    // Divides for the same reason as the map check. at is never past the end when this runs.
    const auto take = [&](size_t pixels) { return (bytes.size() - at) / bytesPerPixel >= pixels; };
    while (stored.size() < count) {
        // Without run-length, all remaining pixels form one raw run, checked once.
        size_t repeat = 1, raw = count - stored.size();
        if (runLength) {
            if (at >= bytes.size())
                return Fail("the TGA picture's data runs past the end of the file");
            const uint8_t packet = byte(at++);
            // The low 7 bits plus one give 1 to 128 pixels, cut to what the picture still needs so
            // no packet overfills it. Example: 0x83 repeats one pixel 4 times, and 0x02 holds 3
            // raw pixels.
            const size_t length = std::min<size_t>((packet & 0x7F) + 1, count - stored.size());
            if (packet & 0x80) {
                repeat = length;
                raw = 1;
            } else {
                raw = length;
            }
        }
        if (!take(raw))
            return Fail("the TGA picture's data runs past the end of the file");
        for (size_t i = 0; i < raw; ++i, at += bytesPerPixel) {
            const auto colour = pixelAt(at);
            if (!colour)
                return Fail("a TGA pixel names a colour its map does not hold");
            // Each pixel read is appended repeat times: once for raw data, length times for a
            // repeat packet.
            stored.insert(stored.end(), repeat, *colour);
        }
    }

    // Rows are stored from the bottom unless the descriptor says otherwise,
    // and left to right unless it says otherwise.
    const bool fromTop = (descriptor & 0x20) != 0, fromRight = (descriptor & 0x10) != 0;
    TTgaPicture picture;
    picture.Width = width;
    picture.Height = height;
    // A colour-mapped picture's alpha comes from its map entries, not from the index bytes.
    picture.HasAlpha = kind == kColourMapped ? mapAlpha : alpha;
    picture.Pixels.resize(count);
    for (int row = 0; row < height; ++row) {
        // Example: with height 768 stored bottom-up, stored row 0 goes to y 767.
        const int y = fromTop ? row : height - 1 - row;
        for (int column = 0; column < width; ++column) {
            const int x = fromRight ? width - 1 - column : column;
            picture.Pixels[static_cast<size_t>(y) * width + x] =
                stored[static_cast<size_t>(row) * width + column];
        }
    }
    return picture;
}

} // namespace orvalin
