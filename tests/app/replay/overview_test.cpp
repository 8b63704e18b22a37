// The overview description, the pixel of a world point on its image, and the
// search for it below the game's folders.
#include "TempFolder.h"

#include "app/replay/Overview.h"
#include "app/replay/OverviewSearch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace orvalin {
namespace {

namespace fs = std::filesystem;

// Laid out as the game writes it: tab-separated keys inside a global block and a layer block,
// numbers with two decimals, the image quoted.
const std::string kDust2 = "global\n"
                           "{\n"
                           "\tZOOM\t1.30\n"
                           "\tORIGIN\t-290.00\t1000.00\t0.00\n"
                           "\tROTATED\t0\n"
                           "}\n"
                           "layer\n"
                           "{\n"
                           "\tIMAGE\t\"overviews/de_dust2.bmp\"\n"
                           "\tHEIGHT\t-200.00\n"
                           "}\n";

// Every byte of a literal, zeros included.
template <size_t N> std::string S(const char (&text)[N]) {
    // N counts the terminating zero, so N - 1 bytes are kept; building the string from a plain
    // pointer would stop at the first zero byte and cut the garbage case short.
    return std::string(text, N - 1);
}

struct TParseCase {
    const char* Name;
    std::string Text;
    // An empty Expected means ParseOverview must reject the text.
    std::optional<TOverview> Expected;
};

TOverview Made(float zoom, float x, float y, float z, bool rotated, std::string image,
               float height) {
    TOverview overview;
    overview.Zoom = zoom;
    overview.OriginX = x;
    overview.OriginY = y;
    overview.OriginZ = z;
    overview.Rotated = rotated;
    overview.Image = std::move(image);
    overview.Height = height;
    return overview;
}

TEST(ParseOverviewTest, ReadsDescriptionsAsTheGameWritesAndEditorsMangleThem) {
    // Missing keys fall back: no ROTATED reads as false, no HEIGHT as 0, no IMAGE as an empty
    // string, and an ORIGIN of two numbers gives z 0; text after // to the line end is skipped, so
    // a commented-out key or layer does not count; ZOOM and an ORIGIN of at least two numbers are
    // the least a text needs, and ZOOM must be a finite positive float with nothing trailing.
    const TParseCase cases[] = {
        {"the game's file", kDust2,
         Made(1.3f, -290, 1000, 0, false, "overviews/de_dust2.bmp", -200)},
        {"CRLF, odd case, a rotated one",
         "Global\r\n{\r\n\tzoom\t2\r\n\tOrigin\t100 -200 50\r\n\trotated\t1\r\n}\r\n"
         "LAYER\r\n{\r\n\timage\toverviews\\de_x.tga\r\n\theight\t+12.5\r\n}\r\n",
         Made(2, 100, -200, 50, true, "overviews\\de_x.tga", 12.5f)},
        {"quoted values, comments, a UTF-8 mark",
         "\xEF\xBB\xBF// de_aztec\nglobal { \"ZOOM\" \"1.5\" // zoomed in\n"
         "\"ORIGIN\" \"-1.5 2 3\" \"ROTATED\" \"1\" }\n// layer { IMAGE \"wrong.bmp\" }\n"
         "layer { \"IMAGE\" \"overviews/de_aztec.bmp\" }",
         Made(1.5f, -1.5f, 2, 3, true, "overviews/de_aztec.bmp", 0)},
        {"the first layer gives the image",
         "global { ZOOM 1 ORIGIN 0 0 0 }\nlayer { IMAGE a.bmp HEIGHT 10 }\n"
         "layer { IMAGE b.bmp HEIGHT -90 }",
         Made(1, 0, 0, 0, false, "a.bmp", 10)},
        {"no blocks, no image, an origin without z", "ZOOM 4 ORIGIN 8 16",
         Made(4, 8, 16, 0, false, "", 0)},
        {"an unclosed quote ends at its line",
         "ZOOM 1 ORIGIN 0 0 0\nIMAGE \"overviews/x.bmp\nHEIGHT 3",
         Made(1, 0, 0, 0, false, "overviews/x.bmp", 3)},
        {"no ZOOM", "global { ORIGIN 0 0 0 }", std::nullopt},
        {"no ORIGIN", "global { ZOOM 1 }", std::nullopt},
        {"ORIGIN of one number", "ZOOM 1 ORIGIN 5 ROTATED 0", std::nullopt},
        {"ZOOM only in a comment", "// ZOOM 2\nORIGIN 0 0 0", std::nullopt},
        {"ZOOM of zero", "ZOOM 0 ORIGIN 0 0 0", std::nullopt},
        {"a negative ZOOM", "ZOOM -1.3 ORIGIN 0 0 0", std::nullopt},
        {"ZOOM no number", "ZOOM 1.3x ORIGIN 0 0 0", std::nullopt},
        {"ZOOM of nan", "ZOOM nan ORIGIN 0 0 0", std::nullopt},
        {"ORIGIN of inf", "ZOOM 1 ORIGIN inf 0 0", std::nullopt},
        {"ZOOM beyond a float", "ZOOM 1e60 ORIGIN 0 0 0", std::nullopt},
        {"empty", "", std::nullopt},
        {"garbage", S("\x00\xff{{}\"\x7f ZOOM"), std::nullopt},
        {"a bitmap", S("BM\x36\x00\x0c\x00\x00\x00\x00\x00\x36\x00\x00\x00"), std::nullopt},
    };
    // ASSERT_EQ leaves the whole test at the first case whose acceptance is wrong, so the cases
    // after it are not run until it passes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto parsed = ParseOverview(c.Text);
        ASSERT_EQ(parsed.has_value(), c.Expected.has_value());
        if (!parsed)
            continue;
        // EXPECT_FLOAT_EQ allows a few units in the last place, enough for 1.30 read into a float.
        EXPECT_FLOAT_EQ(parsed->Zoom, c.Expected->Zoom);
        EXPECT_FLOAT_EQ(parsed->OriginX, c.Expected->OriginX);
        EXPECT_FLOAT_EQ(parsed->OriginY, c.Expected->OriginY);
        EXPECT_FLOAT_EQ(parsed->OriginZ, c.Expected->OriginZ);
        EXPECT_EQ(parsed->Rotated, c.Expected->Rotated);
        EXPECT_EQ(parsed->Image, c.Expected->Image);
        EXPECT_FLOAT_EQ(parsed->Height, c.Expected->Height);
    }
}

TEST(ParseOverviewTest, SurvivesHostileText) {
    // Pieces of real descriptions shuffled with random bytes; whatever reads
    // must give a pixel that is a number.
    const char* pieces[] = {"ZOOM",  "ORIGIN", "ROTATED",   "IMAGE", "HEIGHT", "global",
                            "layer", "{",      "}",         "\"",    "//",     "\n",
                            "\r\n",  " ",      "\t",        "1.3",   "-290",   "1e38",
                            "0",     "nan",    "\"1 2 3\"", "+",     "."};
    // A fixed seed makes every run build the same 3000 texts, so a text printed by a failure can
    // be fed back as is.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Up to 59 parts a text, each a random byte one time in four and a listed piece otherwise.
        const int length = static_cast<int>(random() % 60);
        for (int i = 0; i < length; ++i)
            if (random() % 4 == 0)
                text += static_cast<char>(random() % 256);
            else
                text += pieces[random() % std::size(pieces)];
        const auto parsed = ParseOverview(text);
        if (!parsed)
            continue;
        // Any accepted overview must have a positive zoom, and placing the point (100, -100) on it
        // must give finite coordinates.
        ASSERT_GT(parsed->Zoom, 0) << text;
        const auto pixel = OverviewPixel(*parsed, 100, -100);
        ASSERT_TRUE(std::isfinite(pixel.X) && std::isfinite(pixel.Y)) << text;
    }
    // A hundred thousand nested braces and two hundred thousand quotes hold no ZOOM, so both texts
    // must be rejected.
    EXPECT_FALSE(ParseOverview(std::string(100000, '{') + std::string(100000, '}')));
    EXPECT_FALSE(ParseOverview(std::string(200000, '"')));
}

TEST(OverviewPixelTest, PlacesKnownWorldPointsOnTheImage) {
    const auto dust2 = Made(1.3f, -290, 1000, 0, false, "", 0);
    auto dust2Rotated = dust2;
    dust2Rotated.Rotated = true;
    const auto even = Made(2, 100, -200, 0, false, "", 0);
    auto evenRotated = even;
    evenRotated.Rotated = true;
    // The expected pixels assume a 1024 by 768 image centred on ORIGIN at 512, 384 with Zoom / 8
    // pixels per world unit: unrotated, px = 512 + (OriginY - y) * Zoom / 8 and py = 384 +
    // (OriginX - x) * Zoom / 8; rotated, px = 512 + (x - OriginX) * Zoom / 8 and py = 384 +
    // (OriginY - y) * Zoom / 8.
    struct TCase {
        const char* Name;
        TOverview Overview;
        double WorldX, WorldY, PixelX, PixelY;
    } cases[] = {
        // px = (1000 + 4096/1.3 - 0) * 1.3/8 = 162.5 + 512; py = (-290 + 3072/1.3 - 0) * 1.3/8
        {"unrotated, world origin", dust2, 0, 0, 674.5, 336.875},
        // px = (0 + 290) * 1.3/8 + 512; py = (1000 + 3072/1.3 - 0) * 1.3/8 = 162.5 + 384
        {"rotated, world origin", dust2Rotated, 0, 0, 559.125, 546.5},
        // px = (-200 + 2048 - 300) / 4; py = (100 + 1536 - 500) / 4
        {"unrotated, zoom 2", even, 500, 300, 387, 284},
        // px = (500 - 100) / 4 + 512; py = (-200 + 1536 - 300) / 4
        {"rotated, zoom 2", evenRotated, 500, 300, 612, 259},
        {"unrotated, ORIGIN is the centre", dust2, -290, 1000, 512, 384},
        {"rotated, ORIGIN is the centre", evenRotated, 100, -200, 512, 384},
        // 8/Zoom world units a pixel: x up the image unrotated, right rotated.
        {"unrotated, 32 units along x", even, 100 + 32, -200, 512, 384 - 8},
        {"rotated, 32 units along y", evenRotated, 100, -200 + 32, 512, 384 - 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto pixel = OverviewPixel(c.Overview, c.WorldX, c.WorldY);
        // ZOOM 1.3 is a float a little off 1.3.
        EXPECT_NEAR(pixel.X, c.PixelX, 1e-4);
        EXPECT_NEAR(pixel.Y, c.PixelY, 1e-4);
    }
    // OverviewPixelOnImage scales to the size given: on a 512 by 384 image the zoom-2 point at
    // 387, 284 lands at half of each.
    const auto half = OverviewPixelOnImage(even, 500, 300, 512, 384);
    EXPECT_DOUBLE_EQ(half.X, 387.0 / 2);
    EXPECT_DOUBLE_EQ(half.Y, 284.0 / 2);
}

// Creates any missing parent folders first; the default content is the two bytes BM.
void Write(const fs::path& file, const std::string& text = "BM") {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// ZOOM 2 and ORIGIN 100 -200 0 match even in the pixel test, so an overview found from this text
// places world point 500, 300 at 387, 284 unrotated and at 612, 259 rotated.
std::string Description(const char* image, bool rotated) {
    return std::string("global\n{\n\tZOOM\t2\n\tORIGIN\t100 -200 0\n\tROTATED\t") +
           (rotated ? "1" : "0") + "\n}\nlayer\n{\n\tIMAGE\t\"" + image + "\"\n}\n";
}

class FindOverviewTest : public ::testing::Test {
protected:
    testing::TempFolder Temp;
    const fs::path Game = Temp.File("Half-Life");
    const fs::path Home = Temp.File("home"); // no Steam unless a test puts one there
    const std::string HlLinux = (Game / "hl_linux").string();

    // Writes hl_linux so HlLinux names a file that exists inside Game.
    void SetUp() override { Write(Game / "hl_linux", "#!/bin/sh\n"); }
};

TEST_F(FindOverviewTest, FindsARotatedAndAnUnrotatedOverviewAndPlacesAKnownPoint) {
    Write(Game / "cstrike/overviews/de_flat.txt", Description("overviews/de_flat.bmp", false));
    Write(Game / "cstrike/overviews/de_flat.bmp");
    Write(Game / "cstrike/overviews/cs_turned.txt", Description("overviews/cs_turned.bmp", true));
    Write(Game / "cstrike/overviews/cs_turned.bmp");

    const auto flat = FindOverview(HlLinux, "cstrike", "de_flat", Home);
    ASSERT_TRUE(flat.Found());
    EXPECT_EQ(flat.Image, Game / "cstrike/overviews/de_flat.bmp");
    const auto flatPixel = OverviewPixel(*flat.Overview, 500, 300);
    EXPECT_DOUBLE_EQ(flatPixel.X, 387);
    EXPECT_DOUBLE_EQ(flatPixel.Y, 284);

    // The map may come as a path with a folder and a .bsp extension; it is looked up as the bare
    // name cs_turned.
    const auto turned = FindOverview(HlLinux, "cstrike", "maps/cs_turned.bsp", Home);
    ASSERT_TRUE(turned.Found());
    EXPECT_EQ(turned.Description, Game / "cstrike/overviews/cs_turned.txt");
    const auto turnedPixel = OverviewPixel(*turned.Overview, 500, 300);
    EXPECT_DOUBLE_EQ(turnedPixel.X, 612);
    EXPECT_DOUBLE_EQ(turnedPixel.Y, 259);
}

TEST_F(FindOverviewTest, MatchesFileAndFolderNamesInAnyLetterCase) {
    Write(Game / "cstrike/Overviews/de_Dust2.txt", Description("overviews/de_dust2.bmp", false));
    Write(Game / "cstrike/Overviews/DE_DUST2.BMP");
    // The options may name the game's folder, or the modification's.
    for (const auto& gamePath : {HlLinux, Game.string(), (Game / "cstrike").string()}) {
        SCOPED_TRACE(gamePath);
        // The executable, the game folder and the modification folder all lead to the same pair of
        // files, whatever their letter case.
        const auto found = FindOverview(gamePath, "cstrike", "de_dust2", Home);
        ASSERT_TRUE(found.Found());
        EXPECT_EQ(found.Description, Game / "cstrike/Overviews/de_Dust2.txt");
        EXPECT_EQ(found.Image, Game / "cstrike/Overviews/DE_DUST2.BMP");
    }
}

TEST_F(FindOverviewTest, SaysWhichFilesItLookedForWhenThereIsNone) {
    const auto found = FindOverview(HlLinux, "cstrike", "de_nuke", Home);
    EXPECT_FALSE(found.Found());
    EXPECT_FALSE(found.Overview);
    const auto expected = Game / "cstrike/overviews/de_nuke.txt";
    // With no description found, only the description's path is listed: no image path is looked
    // for without one.
    EXPECT_EQ(found.LookedFor, std::vector<fs::path>{expected});
    EXPECT_EQ(NoOverviewText("de_nuke", found),
              "No overview for de_nuke: looked for " + expected.string() + ".");

    // Options that point at a game that is gone still say where they point.
    const auto gone = FindOverview((Temp.File("old") + "/hl.exe"), "cstrike", "de_nuke", Home);
    EXPECT_EQ(gone.LookedFor,
              std::vector<fs::path>{Temp.File("old") + "/cstrike/overviews/de_nuke.txt"});

    const auto nowhere = FindOverview("", "cstrike", "de_nuke", Home);
    // An empty game path gives nothing to look in, and the text tells the user to set the game.
    EXPECT_TRUE(nowhere.LookedFor.empty());
    EXPECT_EQ(NoOverviewText("de_nuke", nowhere),
              "No overview for de_nuke: no game folder to look in (set the game in the options).");
}

TEST_F(FindOverviewTest, SearchesTheAddonAndDownloadsFoldersAndTheOtherImageKind) {
    // A broken description in the addon folder, the good one among the
    // downloads, naming a .bmp that came as a .tga into the game's own folder.
    Write(Game / "cstrike_addon/overviews/de_x.txt", "not a description");
    Write(Game / "cstrike_downloads/overviews/de_x.txt", Description("overviews/de_x.bmp", false));
    Write(Game / "cstrike/overviews/de_x.tga", "TGA");

    const auto found = FindOverview(HlLinux, "cstrike", "de_x", Home);
    ASSERT_TRUE(found.Found());
    EXPECT_EQ(found.Description, Game / "cstrike_downloads/overviews/de_x.txt");
    EXPECT_EQ(found.Image, Game / "cstrike/overviews/de_x.tga");
    EXPECT_EQ(found.Unreadable, std::vector<fs::path>{Game / "cstrike_addon/overviews/de_x.txt"});
    // Descriptions are tried in the addon, game and downloads folders in that order, then .bmp
    // images in the same order, then .tga, stopping at the first image that exists; the unreadable
    // addon text is listed and the search goes on, and the image comes from the game folder though
    // the description came from the downloads.
    EXPECT_EQ(found.LookedFor, (std::vector<fs::path>{
                                   Game / "cstrike_addon/overviews/de_x.txt",
                                   Game / "cstrike/overviews/de_x.txt",
                                   Game / "cstrike_downloads/overviews/de_x.txt",
                                   Game / "cstrike_addon/overviews/de_x.bmp",
                                   Game / "cstrike/overviews/de_x.bmp",
                                   Game / "cstrike_downloads/overviews/de_x.bmp",
                                   Game / "cstrike_addon/overviews/de_x.tga",
                                   Game / "cstrike/overviews/de_x.tga",
                               }));
}

TEST_F(FindOverviewTest, KeepsADescriptionWhoseImageIsMissingAndSaysSo) {
    Write(Game / "cstrike/overviews/de_y.txt", Description("overviews/de_y.bmp", true));
    const auto found = FindOverview(HlLinux, "cstrike", "de_y", Home);
    // Found stays false without an image, yet the parsed description is kept, and the text names
    // both an image path looked for and the description whose image is missing.
    EXPECT_FALSE(found.Found());
    ASSERT_TRUE(found.Overview);
    EXPECT_TRUE(found.Overview->Rotated);
    const auto text = NoOverviewText("de_y", found);
    EXPECT_NE(text.find((Game / "cstrike/overviews/de_y.tga").string()), std::string::npos) << text;
    EXPECT_NE(text.find((Game / "cstrike/overviews/de_y.txt").string() +
                        " names an image that is not there"),
              std::string::npos)
        << text;
}

TEST_F(FindOverviewTest, LooksInTheSteamLibrariesToo) {
    const auto steamGame = Home / ".local/share/Steam/steamapps/common/Half-Life";
    Write(steamGame / "cstrike/overviews/de_z.txt", Description("overviews/de_z.bmp", false));
    Write(steamGame / "cstrike/overviews/de_z.bmp");
    // The options' game lacks the map; the Steam library has it.
    const auto found = FindOverview(HlLinux, "cstrike", "de_z", Home);
    ASSERT_TRUE(found.Found());
    // Paths under the Steam library come back through weakly_canonical, while LookedFor starts
    // with the options' game folder.
    EXPECT_EQ(found.Image, fs::weakly_canonical(steamGame) / "cstrike/overviews/de_z.bmp");
    ASSERT_EQ(found.LookedFor.size(), 3u);
    EXPECT_EQ(found.LookedFor[0], Game / "cstrike/overviews/de_z.txt");
}

TEST_F(FindOverviewTest, LooksNowhereForNamesThatAreNoFileNames) {
    Write(Game / "cstrike/overviews/x.txt", Description("overviews/x.bmp", false));
    Write(Game / "cstrike/overviews/x.bmp");
    Write(Temp.File("secret.txt"), Description("overviews/x.bmp", false));
    // An IMAGE that climbs out of the game stays below it: the map's own .bmp.
    Write(Game / "cstrike/overviews/up.txt", Description("../../secret.bmp", false));
    Write(Game / "cstrike/overviews/up.bmp");
    // A map or game folder that climbs out with .., a backslash, a drive colon, an embedded zero
    // byte or an empty map all mark the name unusable before any path is looked for.
    for (const auto& [mod, map] :
         {std::pair<std::string, std::string>{"cstrike", "../../../secret"},
          {"cstrike", "..\\x"},
          {"../cstrike", "x"},
          {"c:strike", "x"},
          {"cstrike", std::string("x\0", 2)},
          {"cstrike", ""}}) {
        const auto found = FindOverview(HlLinux, mod, map, Home);
        EXPECT_TRUE(found.NameUnusable) << mod << " " << map;
        EXPECT_TRUE(found.LookedFor.empty());
    }
    EXPECT_EQ(NoOverviewText("..", FindOverview(HlLinux, "cstrike", "..", Home)),
              "No overview for ..: the recording's map or game folder is no file name.");
    // The IMAGE named in up.txt climbs out of the game, so the map's own up.bmp beside it is used
    // instead.
    EXPECT_EQ(FindOverview(HlLinux, "cstrike", "up", Home).Image,
              Game / "cstrike/overviews/up.bmp");
}

} // namespace
} // namespace orvalin
