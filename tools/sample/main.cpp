// orvalin-sample DIR: writes the bundled sample demos into DIR (made when
// missing) and prints the path of each.

#include "sample/SampleDemos.h"

#include <cstdio>
#include <filesystem>
#include <string>

// Takes exactly one argument, a folder; a wrong count or "--help" prints usage and exits 2. Errors
// from creating the folder are ignored, and only a later directory check decides failure. Each
// built demo is written under its file name and its path printed, stopping with exit 1 at the
// first failed write.
int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: orvalin-sample DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path folder = argv[1];
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder)) {
        std::fprintf(stderr, "orvalin-sample: cannot make folder %s\n", folder.string().c_str());
        return 1;
    }
    for (const auto& sample : orvalin::sample::BuildSampleDemos()) {
        const std::string path = (folder / sample.FileName).string();
        if (!sample.Demo.WriteFile(path)) {
            std::fprintf(stderr, "orvalin-sample: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
