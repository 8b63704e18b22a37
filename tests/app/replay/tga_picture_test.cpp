// TGA overview pictures of every kind, and files made to break the reader.
#include "app/replay/TgaPicture.h"

#include <gtest/gtest.h>

#include <random>

namespace orvalin {
namespace {

// Expected pixels are 0xAARRGGBB, with alpha in the top byte.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// An 18-byte header, an id text, a colour map and the pixel bytes.
std::string Tga(uint8_t type, uint8_t bits, uint8_t descriptor, const std::string& pixels,
                uint16_t width = 2, uint16_t height = 2, const std::string& map = "",
                uint8_t mapBits = 24, uint16_t mapFirst = 0) {
    // Bytes 8 to 11, the image origin, stay zero; every 16-bit field is written little-endian, low
    // byte first.
    std::string bytes(18, '\0');
    bytes[0] = 3; // an id of three bytes the reader skips
    bytes[1] = map.empty() ? 0 : 1;
    bytes[2] = static_cast<char>(type);
    bytes[3] = static_cast<char>(mapFirst & 0xFF);
    bytes[4] = static_cast<char>(mapFirst >> 8);
    // The entry count is the map's bytes divided by the whole bytes per entry, so 6 bytes of
    // 24-bit entries make 2 entries.
    const size_t entries = map.empty() ? 0 : map.size() / ((mapBits + 7) / 8);
    bytes[5] = static_cast<char>(entries & 0xFF);
    bytes[6] = static_cast<char>(entries >> 8);
    bytes[7] = static_cast<char>(map.empty() ? 0 : mapBits);
    bytes[12] = static_cast<char>(width & 0xFF);
    bytes[13] = static_cast<char>(width >> 8);
    bytes[14] = static_cast<char>(height & 0xFF);
    bytes[15] = static_cast<char>(height >> 8);
    bytes[16] = static_cast<char>(bits);
    bytes[17] = static_cast<char>(descriptor);
    // The three-byte id "id!" matches the length written in byte 0 and comes before the colour
    // map.
    return bytes + "id!" + map + pixels;
}

// Every byte of a literal, zeros included.
template <size_t N> std::string S(const char (&text)[N]) {
    // N - 1 drops the literal's terminating zero. The length-taking constructor keeps embedded
    // zero bytes, where a plain C-string constructor would stop at the first one.
    return std::string(text, N - 1);
}

// Blue-green-red bytes of the four colours.
const std::string R = std::string("\x00\x00\xFF", 3), G = std::string("\x00\xFF\x00", 3),
                  B = std::string("\xFF\x00\x00", 3), W = std::string("\xFF\xFF\xFF", 3);

// Descriptor bits as in the TGA format: 0x20 stores rows from the top and 0x10 stores columns from
// the right. The low four bits give the count of alpha bits per pixel, which the cases set to 8
// and to 1.
constexpr uint8_t kFromTop = 0x20, kFromRight = 0x10;

// Without kFromTop the first stored row is the bottom one, so B W R G decodes to the same picture
// as R G B W from the top; adding kFromRight swaps each row to G R, W B.
TEST(ReadTgaTest, ReadsEveryKindOverviewsComeIn) {
    // The picture is red, green on top; blue, white below.
    const std::vector<uint32_t> picture{kRed, kGreen, kBlue, kWhite};
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::vector<uint32_t> Pixels;
        // True only when the descriptor declares alpha bits: a 32-bit pixel whose descriptor
        // declares none has its fourth byte ignored and reads as opaque.
        bool HasAlpha = false;
    } cases[] = {
        {"true colour from the bottom", Tga(2, 24, 0, B + W + R + G), picture},
        {"true colour from the top", Tga(2, 24, kFromTop, R + G + B + W), picture},
        {"true colour from the right", Tga(2, 24, kFromTop | kFromRight, G + R + W + B), picture},
        {"32 bits with alpha",
         Tga(2, 32, kFromTop | 8, R + "\x80" + G + "\xFF" + B + "\xFF" + W + std::string(1, '\0')),
         {0x80FF0000, kGreen, kBlue, 0x00FFFFFF},
         true},
        {"32 bits whose fourth byte is no alpha",
         Tga(2, 32, kFromTop, R + '\0' + G + '\0' + B + '\0' + W + '\0'), picture},
        // 0x7C00 red, 0x03E0 green, 0x001F blue, 0x7FFF white.
        {"16 bits", Tga(2, 16, kFromTop, std::string("\x00\x7C\xE0\x03\x1F\x00\xFF\x7F", 8)),
         picture},
        {"16 bits with the attribute as alpha",
         Tga(2, 16, kFromTop | 1, std::string("\x00\xFC\xE0\x03\x1F\x80\xFF\xFF", 8)),
         {kRed, 0x0000FF00, kBlue, kWhite},
         true},
        // A run of two reds and a raw packet of green: one packet may cross a row.
        {"run-length true colour",
         Tga(10, 24, kFromTop, "\x81" + R + "\x01" + G + G, 3, 1),
         {kRed, kRed, kGreen}},
        {"run-length crossing rows",
         Tga(10, 24, kFromTop, "\x83" + B),
         {kBlue, kBlue, kBlue, kBlue}},
        {"colour map with its first entry at 5",
         Tga(1, 8, kFromTop, S("\x05\x06\x07\x08"), 2, 2, R + G + B + W, 24, 5), picture},
        {"run-length colour map",
         Tga(9, 8, kFromTop, S("\x81\x01\x81\x00"), 2, 2, R + G),
         {kGreen, kGreen, kRed, kRed}},
        {"grey",
         Tga(3, 8, kFromTop, S("\x00\x80\xFF\x10"), 2, 2),
         {0xFF000000, 0xFF808080, kWhite, 0xFF101010}},
        {"run-length grey", Tga(11, 8, 0, S("\x83\x40")), std::vector<uint32_t>(4, 0xFF404040)},
    };
    // The 16-bit cases use little-endian words with five bits each for red, green and blue. With
    // one alpha bit declared, green's word 0x03E0 lacks the top bit and reads as fully
    // transparent. Run-length packets repeat one pixel (header low bits + 1) times when the top
    // bit is set, so 0x83 fills all four pixels across both rows. Map indices 5 to 8 name entries
    // 0 to 3 when the map starts at 5. A grey value v becomes 0xFFvvvvvv.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto read = ReadTga(c.Bytes);
        ASSERT_EQ(read.Problem, "");
        // The decoded size must account for exactly the expected pixels, so a picture cannot pass
        // by holding extra or missing ones.
        EXPECT_EQ(read.Width * read.Height, static_cast<int>(c.Pixels.size()));
        EXPECT_EQ(read.Pixels, c.Pixels);
        EXPECT_EQ(read.HasAlpha, c.HasAlpha);
    }
}

TEST(ReadTgaTest, RefusesBrokenFilesWithAReason) {
    std::string huge = Tga(2, 24, 0, "", 2, 2);
    // All four size bytes set to 0xFF give 65535 by 65535, which is refused on the header alone
    // with no pixel data present.
    huge[12] = huge[13] = huge[14] = huge[15] = '\xFF'; // 65535 x 65535
    struct TCase {
        const char* Name;
        std::string Bytes;
        // In these cases "no pixels at all" holds three of the four pixels. The truncated map
        // keeps 22 bytes, which is 18 of header, 3 of id and only one byte of a three-byte entry.
        // A map starting at 5 with one entry holds no index 0.
        const char* Problem;
    } cases[] = {
        {"shorter than a header", S("\x00\x00\x02"), "the file is shorter than a TGA header"},
        {"no pixels at all", Tga(2, 24, 0, R + G + B),
         "the TGA picture's data runs past the end of the file"},
        {"a run without its pixel", Tga(10, 24, 0, "\x83"),
         "the TGA picture's data runs past the end of the file"},
        {"packets that stop early", Tga(10, 24, 0, "\x81" + R),
         "the TGA picture's data runs past the end of the file"},
        {"no image", Tga(0, 24, 0, ""), "TGA image type 0 is none this program reads"},
        {"an unknown type", Tga(32, 24, 0, ""), "TGA image type 32 is none this program reads"},
        {"an empty picture", Tga(2, 24, 0, "", 0, 5), "the TGA picture is empty"},
        {"larger than an overview", huge,
         "the TGA picture of 65535x65535 is larger than an overview can be"},
        {"odd bits", Tga(2, 12, 0, R + G + B + W),
         "TGA pictures of this kind have no 12-bit pixels"},
        {"a colour index beyond the map", Tga(1, 8, 0, S("\x00\x01\x02\x09"), 2, 2, R + G + B),
         "a TGA pixel names a colour its map does not hold"},
        {"a colour index below the first entry",
         Tga(1, 8, 0, S("\x00\x05\x05\x05"), 2, 2, R, 24, 5),
         "a TGA pixel names a colour its map does not hold"},
        {"a colour-mapped picture without a map", Tga(1, 8, 0, S("\x00\x00\x00\x00")),
         "the colour-mapped TGA picture has no colour map"},
        {"a map longer than the file", Tga(1, 8, 0, "", 2, 2, R).substr(0, 22),
         "the TGA colour map runs past the end of the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto read = ReadTga(c.Bytes);
        EXPECT_EQ(read.Problem, c.Problem);
        // Every refusal, whatever its reason, leaves Pixels empty, so callers can rely on Problem
        // alone.
        EXPECT_TRUE(read.Pixels.empty());
    }
}

TEST(ReadTgaTest, SurvivesMutatedFiles) {
    const std::string seeds[] = {
        Tga(10, 24, kFromTop, "\x81" + R + "\x01" + G + G, 3, 1),
        Tga(9, 8, 0, S("\x81\x01\x81\x00"), 2, 2, R + G),
        Tga(2, 32, 8, R + "\x80" + G + "\xFF" + B + "\xFF" + W + '\0'),
    };
    // The fixed seed makes every run mutate the seeds the same way, so a failure can be repeated.
    std::mt19937 random(77);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes = seeds[round % std::size(seeds)];
        // Overwrites one to four bytes at random places, possibly in the header and possibly the
        // same byte twice.
        for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        // A quarter of the rounds also cut the file to a random shorter length, which can be zero
        // bytes.
        if (random() % 4 == 0)
            bytes.resize(random() % bytes.size());
        // Whatever the bytes, the reader must either report no problem and give exactly width
        // times height pixels, or report a problem and give no pixels.
        const auto read = ReadTga(bytes);
        if (read.Problem.empty())
            ASSERT_EQ(read.Pixels.size(), static_cast<size_t>(read.Width) * read.Height);
        else
            ASSERT_TRUE(read.Pixels.empty());
    }
}

} // namespace
} // namespace orvalin
