#pragma once
// Reading a TGA picture (the overview images some maps come with): colour
// mapped, true colour and grey, plain or run-length encoded, in any row order.
// The game's downloads folder takes such files from any server, so every size
// and count is checked against the bytes there are.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

struct TTgaPicture {
    int Width = 0, Height = 0;
    // Row by row from the top left, each 0xAARRGGBB.
    std::vector<uint32_t> Pixels;
    bool HasAlpha = false;
    // Why the bytes are no picture; empty when they are one.
    std::string Problem;
};

// Larger pictures are refused: an overview is 1024x768.
inline constexpr int kTgaLargestSide = 4096;

TTgaPicture ReadTga(std::string_view bytes);

} // namespace orvalin
