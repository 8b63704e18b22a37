// orvalin-bench-inputs OUTDIR [--large-mb N] [--connection-mb N] [--folder-count N]
//                             [--folder-min-kb N] [--folder-max-kb N] [--realistic-mb N]
// Writes OUTDIR/large.dem and OUTDIR/folder/*.dem for the reading benchmarks,
// and OUTDIR/realistic/*.dem: each real recording that reads without failure
// with its playback frames repeated to --realistic-mb (200; 0 for none).
// Inputs already written with the same settings are kept (inputs.txt).
// orvalin-bench-inputs --repeat RECORDING OUTFILE MB writes one such file of
// any size (the window's 1 GB test) without the others.
#include "BenchInputs.h"
#include "RepeatedRecording.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace orvalin;

namespace {

// Returns the whole file; a missing file reads as an empty string, which never matches a stamp.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Passing "." as file only asks that the folder itself exists.
bool UpToDate(const std::filesystem::path& folder, const std::string& stamp, const char* file) {
    return ReadText(folder / "inputs.txt") == stamp && std::filesystem::exists(folder / file);
}

// The real recordings, each repeated to megabytes MB (kept while that stays).
int WriteRealisticInputs(const std::filesystem::path& out, uint64_t megabytes) {
    // Only the realistic size goes into this stamp, so the other options never force these files
    // to be rewritten.
    const std::string stamp = "--realistic-mb " + std::to_string(megabytes) + "\n";
    // Size 0 is reported as up to date and leaves any earlier realistic folder in place.
    if (megabytes == 0 || UpToDate(out, stamp, ".")) {
        std::printf("realistic inputs in %s are up to date\n", out.c_str());
        return 0;
    }
    // Clearing first drops files of an earlier size or of recordings no longer present.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    std::vector<std::filesystem::path> recordings;
    for (const auto& item : std::filesystem::directory_iterator(ORVALIN_SHARED_DEMOS)) {
        const std::string name = item.path().filename().string();
        // Recordings named "invalid-..." and frame-types.dem are left out.
        if (item.path().extension() == ".dem" && name.rfind("invalid-", 0) != 0 && name != "frame-types.dem")
            recordings.push_back(item.path());
    }
    // Sorted so that files are written and reported in a stable order.
    std::sort(recordings.begin(), recordings.end());
    for (const auto& recording : recordings) {
        const std::filesystem::path target = out / recording.filename();
        std::printf("writing %s (%llu MB)\n", target.c_str(), static_cast<unsigned long long>(megabytes));
        std::fflush(stdout);
        std::string why;
        // A recording that cannot be repeated is only skipped, while a failure with the empty
        // frames ends the run.
        if (!bench::WriteRepeatedRecording(recording.string(), target.string(), megabytes * 1024 * 1024, why))
            std::printf("  skipped: %s %s\n", recording.filename().c_str(), why.c_str());
    }
    // The most frames a file of this size can hold: what a reading keeps per frame.
    std::string why;
    // Integer halving: 200 MB gives 100 MB of empty frames, and 201 also gives 100.
    std::printf("writing %s (%llu MB of empty frames)\n", (out / "empty-frames.dem").c_str(),
                static_cast<unsigned long long>(megabytes / 2));
    if (!bench::WriteRepeatedRecording(bench::EmptyFramesRecording(), (out / "empty-frames.dem").string(),
                                       megabytes / 2 * 1024 * 1024, why)) {
        std::fprintf(stderr, "cannot write the empty frames: %s\n", why.c_str());
        return 1;
    }
    // The stamp is written last, so an interrupted run is redone in full next time.
    std::ofstream(out / "inputs.txt") << stamp;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--repeat") {
        std::string why;
        // A size that is not a number parses as 0 and is reported as "no size".
        const uint64_t megabytes = std::strtoull(argv[4], nullptr, 10);
        // The size is in megabytes: 1024 gives 1073741824 bytes.
        if (megabytes == 0 || !bench::WriteRepeatedRecording(argv[2], argv[3], megabytes * 1024 * 1024, why)) {
            std::fprintf(stderr, "cannot write %s: %s\n", argv[3], megabytes == 0 ? "no size" : why.c_str());
            return 1;
        }
        return 0;
    }
    // An option in place of OUTDIR (--help) would otherwise become a folder of gigabytes.
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s OUTDIR [--large-mb N] [--connection-mb N] [--folder-count N] "
                             "[--folder-min-kb N] [--folder-max-kb N] [--realistic-mb N]\n"
                             "       %s --repeat RECORDING OUTFILE MB\n", argv[0], argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // Defaults; each option given on the command line replaces one of these.
    std::map<std::string, uint64_t> settings{{"--large-mb", 210}, {"--connection-mb", 3}, {"--folder-count", 2000},
                                             {"--folder-min-kb", 100}, {"--folder-max-kb", 5 * 1024},
                                             {"--realistic-mb", 200}};
    // Options come in pairs, so a last option with no value is ignored; a value that is not a
    // number becomes 0.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!settings.count(argv[i])) {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
        settings[argv[i]] = std::strtoull(argv[i + 1], nullptr, 10);
    }
    // The map iterates keys in sorted order, so equal settings always give the same stamp;
    // --realistic-mb is left out because it has its own stamp in realistic/inputs.txt.
    std::string stamp;
    for (const auto& [key, value] : settings)
        if (key != "--realistic-mb")
            stamp += key + " " + std::to_string(value) + "\n";

    std::filesystem::create_directories(out);
    // The realistic inputs are handled before the up-to-date check, so they are refreshed even
    // when large.dem and the folder are kept.
    if (WriteRealisticInputs(out / "realistic", settings["--realistic-mb"]) != 0)
        return 1;
    const std::filesystem::path stampFile = out / "inputs.txt";
    if (UpToDate(out, stamp, "large.dem")) {
        std::printf("inputs in %s are up to date\n", out.c_str());
        return 0;
    }
    // Removed before writing, so a run that stops midway is not later taken as up to date.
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
    // Counts above 32 bits are truncated by the cast.
    plan.Count = static_cast<uint32_t>(settings["--folder-count"]);
    plan.MinBytes = settings["--folder-min-kb"] * 1024;
    plan.MaxBytes = settings["--folder-max-kb"] * 1024;
    // The old folder goes first, so no demos are left over from a larger count.
    std::filesystem::remove_all(out / "folder");
    std::printf("writing %u demos into %s/folder\n", plan.Count, out.c_str());
    std::fflush(stdout);
    // A negative total means the folder could not be written.
    const int64_t total = bench::WriteDemoFolder((out / "folder").string(), plan);
    if (total < 0) {
        std::fprintf(stderr, "cannot write the demo folder\n");
        return 1;
    }
    std::printf("folder: %u demos, %.1f MB\n", plan.Count, static_cast<double>(total) / mb);
    std::ofstream(stampFile) << stamp;
    return 0;
}
