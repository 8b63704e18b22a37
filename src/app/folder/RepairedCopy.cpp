/*
 * Replaces the extension: "a/b.DEM" becomes "a/b_repaired.dem".
 */
#include "app/folder/RepairedCopy.h"

#include <filesystem>

namespace orvalin {

std::string RepairedCopyPath(const std::string& path) {
    std::filesystem::path copy(path);
    copy.replace_filename(copy.stem().string() + "_repaired.dem");
    return copy.string();
}

} // namespace orvalin
