#pragma once
// A folder of its own under the system's temporary folder, removed with
// everything in it when the test ends.

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace orvalin::testing {

class TempFolder {
public:
    TempFolder() {
        Path = std::filesystem::temp_directory_path() /
               ("orvalin-test-" + std::to_string(::getpid()) + "-" + std::to_string(Counter++));
        std::filesystem::create_directories(Path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string File(const std::string& name) const { return (Path / name).string(); }

private:
    std::filesystem::path Path;
    static inline int Counter = 0;
};

} // namespace orvalin::testing
