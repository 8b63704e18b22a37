// orvalin-cli kills FILE: every kill of the demo with its time and round, as
// a table or as one JSON object per line.

#include "cli/Command.h"
#include "cli/DemoOfCommand.h"
#include "cli/DecodingFlags.h"
#include "cli/JsonWriter.h"
#include "cli/MatchReport.h"
#include "cli/OutputBuffer.h"

#include <memory>

namespace orvalin::cli {

namespace {

struct TKillsOptions {
    std::string File;
    bool Json = false;
    TDecodingFlags Decoding;
};

int RunKills(const TKillsOptions& options) {
    TDemoReading reading(TReadMode::Inline);
    reading.Decoding = options.Decoding.Mode();
    if (!ReadDemoOfCommand(reading, options.File))
        return ExitFailure;
    // The kills read before a failure are printed all the same.
    ReportEarlyEnd(reading, options.File);

    const TMatch& match = reading.Facts().Match;
    TOutputBuffer out(stdout);
    if (options.Json) {
        for (const TMatchKill& kill : match.Kills) {
            TJsonWriter json(out.Line());
            WriteKillJson(json, match, kill);
            out.LineDone();
        }
    } else {
        out.Line() += KillTable(match, 0, match.Kills.size(), true);
    }
    return FinishOutput(out);
}

void AddKillsCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<TKillsOptions>();
    CLI::App* kills =
        app.add_subcommand("kills", "Print every kill of the demo with its time and round");
    kills->add_option("FILE", options->File, "The demo file")->required()->check(CLI::ExistingFile);
    kills->add_flag("--json", options->Json, "Print one JSON object per kill (JSON Lines)");
    AddDecodingFlags(*kills, options->Decoding);
    kills->callback([options, &exitCode]() { exitCode = RunKills(*options); });
}

const TCommandRegistration kRegistration("kills", AddKillsCommand);

} // namespace

} // namespace orvalin::cli
