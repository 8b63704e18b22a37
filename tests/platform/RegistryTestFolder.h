#pragma once
// A temporary folder for one test, removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace orvalin::test {

class TTempFolder {
public:
    TTempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base && *base ? base : "/tmp") + "/orvalin-settings-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        Path = ::mkdtemp(name.data());
    }
    ~TTempFolder() {
        std::error_code error;
        // Folders a test made read-only must open again to be removed.
        for (auto it = std::filesystem::recursive_directory_iterator(Path, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->is_directory())
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(Path, error);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& path() const { return Path; }

private:
    std::filesystem::path Path;
};

} // namespace orvalin::test
