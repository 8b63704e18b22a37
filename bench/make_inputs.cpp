// orvalin-bench-inputs OUTDIR [--large-mb N] [--connection-mb N] [--folder-count N]
//                             [--folder-min-kb N] [--folder-max-kb N]
// Writes OUTDIR/large.dem and OUTDIR/folder/*.dem for the reading benchmarks.
// Inputs already written with the same settings are kept (OUTDIR/inputs.txt).
#include "BenchInputs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace orvalin;

namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [--large-mb N] [--connection-mb N] [--folder-count N] "
                             "[--folder-min-kb N] [--folder-max-kb N]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::map<std::string, uint64_t> settings{{"--large-mb", 210}, {"--connection-mb", 3}, {"--folder-count", 2000},
                                             {"--folder-min-kb", 100}, {"--folder-max-kb", 5 * 1024}};
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!settings.count(argv[i])) {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
        settings[argv[i]] = std::strtoull(argv[i + 1], nullptr, 10);
    }
    std::string stamp;
    for (const auto& [key, value] : settings)
        stamp += key + " " + std::to_string(value) + "\n";

    std::filesystem::create_directories(out);
    const std::filesystem::path stampFile = out / "inputs.txt";
    if (ReadText(stampFile) == stamp && std::filesystem::exists(out / "large.dem")) {
        std::printf("inputs in %s are up to date\n", out.c_str());
        return 0;
    }
    std::filesystem::remove(stampFile);

    const uint64_t mb = 1024 * 1024;
    std::printf("writing %s/large.dem (%llu MB)\n", out.c_str(), static_cast<unsigned long long>(settings["--large-mb"]));
    std::fflush(stdout);
    if (!bench::RealisticDemo(settings["--large-mb"] * mb, settings["--connection-mb"] * mb, 1)
             .WriteFile((out / "large.dem").string())) {
        std::fprintf(stderr, "cannot write %s/large.dem\n", out.c_str());
        return 1;
    }

    bench::TFolderPlan plan;
    plan.Count = static_cast<uint32_t>(settings["--folder-count"]);
    plan.MinBytes = settings["--folder-min-kb"] * 1024;
    plan.MaxBytes = settings["--folder-max-kb"] * 1024;
    std::filesystem::remove_all(out / "folder");
    std::printf("writing %u demos into %s/folder\n", plan.Count, out.c_str());
    std::fflush(stdout);
    const int64_t total = bench::WriteDemoFolder((out / "folder").string(), plan);
    if (total < 0) {
        std::fprintf(stderr, "cannot write the demo folder\n");
        return 1;
    }
    std::printf("folder: %u demos, %.1f MB\n", plan.Count, static_cast<double>(total) / mb);
    std::ofstream(stampFile) << stamp;
    return 0;
}
