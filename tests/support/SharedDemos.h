#pragma once
// The real recordings beside the project (../shared/demos), for tests that
// read every one of them.

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace orvalin::test {

// The path of every .dem file there, in name order; none when it is missing.
inline std::vector<std::string> SharedDemoFiles() {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ORVALIN_SHARED_DEMOS, error))
        if (entry.path().extension() == ".dem")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace orvalin::test
