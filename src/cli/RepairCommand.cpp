// orvalin-cli repair FILE [-o OUT]: writes a repaired copy of a recording the
// game did not finish, as the window's "Repair Demo..." does.

#include "app/details/FormatDemoTime.h"
#include "app/folder/RepairedCopy.h"
#include "cli/Command.h"
#include "demo/DemoRepair.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace orvalin::cli {

namespace {

struct TRepairOptions {
    std::string File;
    std::string Output;
    bool Force = false;
};

// Repairs into a separate output file and prints one summary line on stdout.
int RunRepair(const TRepairOptions& options) {
    // Without -o, the copy's path comes from RepairedCopyPath(options.File).
    const std::string output = options.Output.empty() ? RepairedCopyPath(options.File) : options.Output;
    std::error_code error;
    // exists with an error_code yields false when the check itself fails, so the repair then goes
    // ahead; --force skips the check entirely.
    if (!options.Force && std::filesystem::exists(output, error)) {
        PrintError(output + ": the file exists (--force replaces it)");
        return ExitFailure;
    }
    TDemoRepairResult result;
    // Only EDemoRepairError becomes a message and ExitFailure; any other exception leaves
    // RunRepair.
    try {
        result = RepairInterruptedRecording(options.File, output);
    } catch (const EDemoRepairError& e) {
        PrintError(options.File + ": " + e.what());
        return ExitFailure;
    }
    // The summary line, for example "OUT: 1200 frames in 3 segments, duration " followed by
    // FormatDemoTime's text for the duration.
    const std::string line = output + ": " + std::to_string(result.Frames) + " frames in " +
                             std::to_string(result.Segments) + " segments, duration " +
                             FormatDemoTime(result.Duration) + "\n";
    // Failing to write the summary to stdout fails the run, even though the repair call has
    // already returned.
    if (std::fputs(line.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        PrintError("cannot write the output");
        return ExitFailure;
    }
    return ExitOk;
}

void AddRepairCommand(CLI::App& app, int& exitCode) {
    // The callback shares ownership of the options, and exitCode must outlive parsing.
    auto options = std::make_shared<TRepairOptions>();
    CLI::App* repair = app.add_subcommand(
        "repair", "Write a repaired copy of a recording the game did not finish (no directory): its "
                  "frames and a rebuilt directory, beside it as NAME_repaired.dem");
    repair->add_option("FILE", options->File, "The demo file")->required()->check(CLI::ExistingFile);
    repair->add_option("-o,--output", options->Output, "Where to write the copy");
    repair->add_flag("--force", options->Force, "Replace the copy when it exists");
    repair->callback([options, &exitCode]() { exitCode = RunRepair(*options); });
}

const TCommandRegistration kRegistration("repair", AddRepairCommand);

} // namespace

} // namespace orvalin::cli
