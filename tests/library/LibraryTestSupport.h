#pragma once
// Folders of real recordings for library tests, and a library in a
// temporary folder.

#include "FakeGame.h"
#include "library/Library.h"

#include <filesystem>
#include <string>

namespace orvalin::test {

// The shared recording's path.
inline std::string SharedDemo(const std::string& name) { return std::string(ORVALIN_SHARED_DEMOS) + "/" + name; }

// Copies a shared recording into the folder under a name; returns the copy's path.
inline std::string CopyDemo(const std::filesystem::path& folder, const std::string& demo, const std::string& name) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path target = folder / name;
    std::filesystem::copy_file(SharedDemo(demo), target, std::filesystem::copy_options::overwrite_existing);
    return target.string();
}

} // namespace orvalin::test
