// orvalin-cli ls DIR: the demo list of a folder as the window shows it, and
// with --details the cells that reading each demo fills.

#include "platform/ParallelWork.h"
#include "platform/text/DisplayText.h"
#include "cli/Command.h"
#include "cli/DecodingFlags.h"
#include "cli/JsonValue.h"
#include "cli/JsonWriter.h"
#include "cli/LsDetails.h"
#include "cli/OutputBuffer.h"
#include "cli/TextTable.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace orvalin::cli {

namespace {

// Filled by the parser that AddLsCommand sets up and read once by RunLs.
struct TLsOptions {
    std::string Folder;
    bool Details = false;
    bool Json = false;
    TDecodingFlags Decoding; // with --details
    int SortColumn = 0; // as a click on the list's column header
    unsigned Jobs = 0;  // demos read at once with --details; 0: one per core
};

// The list's columns by caption, as --sort takes them.
const std::map<std::string, int> kSortColumns{{"name", 0}, {"size", 1}, {"hltv", 2}, {"game", 3}, {"server", 4}};

// One listed demo and what reading it filled; without --details, Details stays
// default-constructed.
struct TLsRow {
    TDemoListRow Row;
    TDemoRowDetails Details;
};

// Turns a thrown std::exception into a row whose Error holds its text and whose other cells stay
// empty (Players 0), so that demo's failure stays on its own row. Other exception types are not
// caught here.
TDemoRowDetails ReadDetails(TReadDemoRowDetails read, const TDemoListRow& row) {
    try {
        return read(row);
    } catch (const std::exception& e) {
        TDemoRowDetails details;
        details.Error = e.what();
        return details;
    }
}

// Reads the demos on jobs threads (0: every core); a progress line goes to stderr when it is a terminal.
void ReadAllDetails(std::vector<TLsRow>& rows, TReadDemoRowDetails read, unsigned jobs) {
    // Progress is shown only on a terminal, so a redirected stderr gets no carriage-return lines.
    const bool progress = ::isatty(STDERR_FILENO) == 1;
    std::atomic<size_t> done{0};
    std::mutex progressLock;
    // Each index is handled by one call, so writing rows[i] needs no lock. The counter and the
    // mutex serve only the progress line; the mutex keeps two threads from mixing their writes to
    // stderr.
    RunOnThreads(rows.size(), jobs, [&](size_t i) {
        rows[i].Details = ReadDetails(read, rows[i].Row);
        const size_t finished = ++done;
        if (progress) {
            std::lock_guard lock(progressLock);
            std::fprintf(stderr, "\rReading demos: %zu of %zu", finished, rows.size());
            std::fflush(stderr);
        }
    });
    // "\r\033[K" returns to the line's start and erases it, so later output starts on a clean
    // line. With no rows, nothing was printed to erase.
    if (progress && !rows.empty()) {
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }
}

// The writer and the literal brackets and commas all append to out.Line(), so their text appears
// in call order. The whole array is one line ended by a single LineDone: two rows give
// "[\n{...},\n{...}\n]\n", and no rows give "[]\n".
void PrintJson(const std::vector<TLsRow>& rows, bool details, TOutputBuffer& out) {
    // One row per line: "[\n{...},\n{...}\n]".
    TJsonWriter json(out.Line());
    out.Line() += "[";
    for (const TLsRow& item : rows) {
        // Puts a comma before every object but the first.
        if (&item != &rows.front())
            out.Line() += ",";
        out.Line() += "\n";
        json.BeginObject();
        json.Key("name");
        json.Text(item.Row.Caption);
        json.Key("size");
        // The size text as the list formats it, not a byte count.
        json.Text(item.Row.SubItems[TDemoListRow::Size]);
        json.Key("path");
        json.Path(item.Row.Path);
        if (details) {
            const TDemoRowDetails& d = item.Details;
            json.Key("hltv");
            json.ShownText(d.Hltv);
            json.Key("game");
            json.ShownText(d.Game);
            // The server's name; a failed reading's text is in "error".
            json.Key("server");
            json.ShownText(d.ServerName);
            json.Key("map");
            json.ShownText(d.Map);
            json.Key("duration");
            json.ShownText(d.Duration);
            json.Key("players");
            json.UInt(d.Players);
            json.Key("error");
            json.ShownText(d.Error);
        }
        json.EndObject();
    }
    if (!rows.empty())
        out.Line() += "\n";
    out.Line() += "]";
    out.LineDone();
}

// Cells pass through DemoTextToDisplayUtf8 except Size and Players. The rendered table is appended
// without LineDone, so it goes out with the buffer's next Flush.
void PrintTable(const std::vector<TLsRow>& rows, bool details, TOutputBuffer& out) {
    TTextTable table;
    using TAlign = TTextTable::TAlign;
    table.AddColumn("Name");
    table.AddColumn("Size", TAlign::Right);
    if (details) {
        for (const char* caption : {"HLTV", "Game", "Server", "Map", "Duration"})
            table.AddColumn(caption);
        table.AddColumn("Players", TAlign::Right);
        table.AddColumn("Error");
    }
    for (const TLsRow& item : rows) {
        std::vector<std::string> cells{DemoTextToDisplayUtf8(item.Row.Caption),
                                       item.Row.SubItems[TDemoListRow::Size]};
        if (details) {
            const TDemoRowDetails& d = item.Details;
            for (const std::string* text : {&d.Hltv, &d.Game, &d.Server, &d.Map, &d.Duration})
                cells.push_back(DemoTextToDisplayUtf8(*text));
            cells.push_back(std::to_string(d.Players));
            cells.push_back(DemoTextToDisplayUtf8(d.Error));
        }
        table.AddRow(std::move(cells));
    }
    out.Line() += table.Render();
}

int RunLs(const TLsOptions& options) {
    std::error_code error;
    // The error_code overload reports a failure as false instead of throwing. The folder may have
    // gone since the parse-time ExistingDirectory check.
    if (!std::filesystem::is_directory(options.Folder, error)) {
        PrintError("Cannot open folder " + options.Folder);
        return ExitFailure;
    }
    // Looked up on every run but required only with --details; the decoding flags choose the plain
    // or the full reading.
    TReadDemoRowDetails read = DemoRowDetailsReader(options.Decoding.Mode());
    if (options.Details && !read) {
        PrintError("ls --details is not available in this build");
        return ExitUsage;
    }
    bool listed = false;
    // Sorted by name first, so rows that compare equal by another column stay in name order.
    std::vector<TDemoListRow> list = ListDemoFolder(options.Folder, ",", 0, &listed);
    // A listing that failed gets the same message as a missing folder.
    if (!listed) {
        PrintError("Cannot open folder " + options.Folder);
        return ExitFailure;
    }
    std::vector<TLsRow> rows;
    rows.reserve(list.size());
    // Rows are moved out of list, which is not used again.
    for (TDemoListRow& row : list)
        rows.push_back({std::move(row), {}});
    if (options.Details) {
        ReadAllDetails(rows, read, options.Jobs);
        // Copying the read HLTV, Game and Server text into the list cells lets --sort hltv, game
        // or server compare what was read. Without --details, those cells keep whatever the
        // listing put there.
        for (TLsRow& item : rows) {
            item.Row.SubItems[TDemoListRow::Hltv] = item.Details.Hltv;
            item.Row.SubItems[TDemoListRow::Game] = item.Details.Game;
            item.Row.SubItems[TDemoListRow::Server] = item.Details.Server;
        }
    }
    // ListView1Compare returns a negative value when a sorts before b. The stable sort keeps the
    // listing's name order among rows that compare equal.
    std::stable_sort(rows.begin(), rows.end(), [&](const TLsRow& a, const TLsRow& b) {
        return ListView1Compare(a.Row, b.Row, options.SortColumn) < 0;
    });

    TOutputBuffer out(stdout);
    if (options.Json)
        PrintJson(rows, options.Details, out);
    else
        PrintTable(rows, options.Details, out);
    return FinishOutput(out);
}

void AddLsCommand(CLI::App& app, int& exitCode) {
    // The callback shares ownership of the options, so they outlive this function. exitCode is
    // captured by reference, so the caller's int must outlive parsing.
    auto options = std::make_shared<TLsOptions>();
    CLI::App* ls = app.add_subcommand("ls", "List the demos of a folder as the window's demo list does");
    ls->add_option("DIR", options->Folder, "The folder")->required()->check(CLI::ExistingDirectory);
    ls->add_flag("--details", options->Details,
                 "Read every demo (in parallel) and fill the HLTV, Game, Server, Map, Duration and Players cells");
    ls->add_flag("--json", options->Json, "Print one JSON array of rows");
    AddDecodingFlags(*ls, options->Decoding);
    // Jobs stays 0 (one per core) unless given; the check admits only 1 to 256.
    ls->add_option("--jobs,-j", options->Jobs, "With --details, read this many demos at once (default: one per core)")
        ->check(CLI::Range(1u, 256u));
    // CheckedTransformer maps a caption to its column number case-insensitively, so "--sort Size"
    // gives 1. Any other word is rejected at parse time.
    ls->add_option("--sort", options->SortColumn,
                   "Sort by this column's displayed text, as a click on its header: name (the default), "
                   "size, hltv, game or server")
        ->transform(CLI::CheckedTransformer(kSortColumns, CLI::ignore_case));
    ls->callback([options, &exitCode]() { exitCode = RunLs(*options); });
}

// A namespace-scope object, so "ls" is registered during static initialization.
const TCommandRegistration kRegistration("ls", AddLsCommand);

} // namespace

} // namespace orvalin::cli
