// orvalin-cli index [DIR...]: reads every demo below the folders into the
// demo library (the library's folders when none is given), several at once;
// demos whose entry still matches their file are not read again, and the
// entries of demos gone from below the folders are removed.

#include "cli/Command.h"
#include "cli/UserLibrary.h"
#include "library/GoneDemos.h"
#include "library/LibraryIndexer.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace orvalin::cli {

namespace {

// CLI11 fills these from the command line before the callback runs; Jobs stays 0 when --jobs is
// absent, and that 0 is handed on unchanged in TIndexOptions.
struct TIndexCommandOptions {
    std::vector<std::string> Folders;
    unsigned Jobs = 0;
};

// The steps run in a fixed order: open the library, register the named folders, forget gone demos,
// then read. An ELibraryError at any step ends the command with ExitFailure before the next step
// runs.
int RunIndex(const TIndexCommandOptions& options) {
    std::unique_ptr<TLibrary> library = OpenUserLibrary();
    if (!library)
        return ExitFailure;
    std::vector<std::string> folders;
    try {
        for (const std::string& folder : options.Folders) {
            // Each folder is stored absolute and lexically normal, so "./demos/../demos" run from
            // /home/u becomes /home/u/demos, the same text a plain "demos" gives.
            folders.push_back(std::filesystem::absolute(folder).lexically_normal().string());
            library->AddFolder(folders.back());
        }
        // The library's own folders are used only when no DIR was named; naming a DIR limits this
        // run to the named folders.
        if (folders.empty())
            folders = library->Folders();
    } catch (const ELibraryError& e) {
        PrintError(e.what());
        return ExitFailure;
    }
    if (folders.empty()) {
        PrintError("the library has no folders: name a folder to index");
        return ExitUsage;
    }
    // The list of demos is found once and shared by both the removal and the read, so the two
    // steps agree on which demos exist.
    const std::vector<std::string> demos = FindDemosBelow(folders);
    size_t removed = 0;
    try {
        removed = ForgetGoneDemos(*library, folders, demos);
    } catch (const ELibraryError& e) {
        PrintError(e.what());
        return ExitFailure;
    }
    // Progress is drawn only on a terminal, because the carriage-return rewrites would leave a
    // pile of lines in a redirected stderr.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    const auto progress = [terminal](const TIndexProgress& p) {
        if (!terminal)
            return;
        // "\r" returns to the start of the line, so each call overwrites the last count, e.g.
        // "Indexing demos: 3 of 10".
        std::fprintf(stderr, "\rIndexing demos: %zu of %zu", p.Done, p.Total);
        std::fflush(stderr);
    };
    TIndexOptions indexOptions;
    indexOptions.Jobs = options.Jobs;
    TIndexResult result;
    try {
        result = IndexDemos(library->Path(), demos, indexOptions, progress);
    } catch (const ELibraryError& e) {
        PrintError(e.what());
        return ExitFailure;
    }
    // "\033[K" clears the progress line, so the errors and the summary that follow start on a
    // clean line.
    if (terminal && !demos.empty()) {
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }
    for (const std::string& failure : result.Failures)
        PrintError(failure);
    // Said beside the summary line, which stays what scripts read.
    if (removed > 0)
        PrintError(removed == 1 ? std::string("1 demo that is gone was removed from the library")
                                : std::to_string(removed) +
                                      " demos that are gone were removed from the library");
    // Only this summary goes to stdout; every other message goes to stderr.
    std::printf("%zu demos: %zu read, %zu already known, %zu failed\n", demos.size(), result.Read, result.Known,
                result.Failures.size());
    // Checking the flush turns a failed write, such as a closed pipe, into ExitFailure instead of
    // a silent success.
    if (std::fflush(stdout) != 0) {
        PrintError("cannot write the output");
        return ExitFailure;
    }
    // A single failed demo makes the exit status a failure, even though the other demos were read.
    return result.Failures.empty() ? ExitOk : ExitFailure;
}

void AddIndexCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<TIndexCommandOptions>();
    CLI::App* index = app.add_subcommand(
        "index", "Read every demo below the folders into the demo library (the library's folders when none is "
                 "given); the folders become library folders");
    // CLI::ExistingDirectory rejects a missing DIR while parsing, before RunIndex runs.
    index->add_option("DIR", options->Folders, "A folder of demos")->check(CLI::ExistingDirectory);
    index->add_option("--jobs,-j", options->Jobs, "Read this many demos at once (default: one per core)")
        ->check(CLI::Range(1u, 256u));
    // The lambda holds a share of the options, so they live as long as the subcommand. exitCode is
    // captured by reference and must outlive the parse.
    index->callback([options, &exitCode]() { exitCode = RunIndex(*options); });
}

// A namespace-scope object whose construction during static initialisation registers the command
// under "index".
const TCommandRegistration kRegistration("index", AddIndexCommand);

} // namespace

} // namespace orvalin::cli
