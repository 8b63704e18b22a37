#pragma once
// Finding a map's overview for the replay: its description
// <mod>/overviews/<map>.txt and the image it names (BMP or TGA) below the
// game folder of the options and in the user's Steam libraries.

#include "app/replay/Overview.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvalin {

struct TFoundOverview {
    // The first description that reads, preferring one whose image is there.
    std::optional<TOverview> Overview;
    std::filesystem::path Description;
    std::filesystem::path Image; // empty when no image was found
    // Every file looked for, in the order looked at.
    std::vector<std::filesystem::path> LookedFor;
    // Descriptions that are there but hold no usable ZOOM and ORIGIN.
    std::vector<std::filesystem::path> Unreadable;
    // The map or game folder name from the recording is no plain file name
    // ("../x", "a/b"), so nothing was looked for.
    bool NameUnusable = false;

    bool Found() const { return Overview.has_value() && !Image.empty(); }
};

// Looks in each installation of the game: the folder of gamePath (the game
// program, or a folder), then steamapps/common/Half-Life of each Steam library
// under home. In each, the modification's folders as the game searches them:
// <mod>_addon (when there), <mod>, <mod>_downloads (when there). File and
// folder names below the game folder match in any letter case. The map may be
// given as "de_dust2" or "maps/de_dust2.bsp"; an empty mod means "valve".
TFoundOverview FindOverview(const std::string& gamePath, const std::string& mod,
                            const std::string& map, const std::filesystem::path& home);

// "No overview for de_dust2: looked for <file>, <file>." and the like, for a
// search that found no overview with its image.
std::string NoOverviewText(const std::string& map, const TFoundOverview& found);

} // namespace orvalin
