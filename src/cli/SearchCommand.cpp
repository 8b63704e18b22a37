// orvalin-cli search QUERY: the demos of the library whose players, SteamIDs,
// maps, server names or chat match every word of the query (those whose file
// is gone are forgotten, not printed).

#include "cli/Command.h"
#include "cli/JsonValue.h"
#include "cli/JsonWriter.h"
#include "cli/OutputBuffer.h"
#include "cli/TextTable.h"
#include "cli/UserLibrary.h"
#include "library/GoneDemos.h"
#include "platform/text/DisplayText.h"

#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

namespace orvalin::cli {

namespace {

// Limit stays empty unless --limit is given.
struct TSearchOptions {
    std::vector<std::string> Words;
    bool Json = false;
    std::optional<size_t> Limit;
};

// Splits a stored path with std::filesystem: "/d/a.dem" gives "a.dem" and "/d".
std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }
std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// Builds the same one-line array shape as ls --json. Here "server" is the server name, while the
// table's Server column shows the list's Server cell.
void PrintJson(const std::vector<TLibraryDemo>& demos, TOutputBuffer& out) {
    // One demo per line, as ls --json: "[\n{...},\n{...}\n]".
    TJsonWriter json(out.Line());
    out.Line() += "[";
    for (const TLibraryDemo& demo : demos) {
        // Puts a comma before every object but the first; front() is never reached for an empty
        // vector.
        if (&demo != &demos.front())
            out.Line() += ",";
        out.Line() += "\n";
        json.BeginObject();
        json.Key("name");
        json.ShownText(NameOf(demo.Path));
        json.Key("folder");
        json.ShownText(FolderOf(demo.Path));
        json.Key("path");
        json.Path(demo.Path);
        json.Key("size");
        // The size text comes from FormatDemoSize over Stamp.Size, the same call the table uses.
        json.Utf8(FormatDemoSize(demo.Stamp.Size, ","));
        // Pairs each key with a pointer to its text, so no string is copied for the loop.
        for (const auto& [key, text] :
             {std::pair{"hltv", &demo.Cells[TDemoListRow::Hltv]}, {"game", &demo.Cells[TDemoListRow::Game]},
              {"server", &demo.ServerName}, {"map", &demo.Map}, {"duration", &demo.Duration}}) {
            json.Key(key);
            json.ShownText(*text);
        }
        json.Key("players");
        json.UInt(demo.Players);
        json.Key("endedEarly");
        json.Bool(demo.EndedEarly);
        json.Key("endReason");
        json.ShownText(demo.EndReason);
        json.EndObject();
    }
    if (!demos.empty())
        out.Line() += "\n";
    out.Line() += "]";
    out.LineDone();
}

// The Server column shows Cells[Server], not ServerName as the JSON does.
void PrintTable(const std::vector<TLibraryDemo>& demos, TOutputBuffer& out) {
    TTextTable table;
    table.AddColumn("Name");
    table.AddColumn("Folder");
    table.AddColumn("Size", TTextTable::TAlign::Right);
    for (const char* caption : {"HLTV", "Game", "Server", "Map", "Duration"})
        table.AddColumn(caption);
    for (const TLibraryDemo& demo : demos)
        table.AddRow({DemoTextToDisplayUtf8(NameOf(demo.Path)), DemoTextToDisplayUtf8(FolderOf(demo.Path)),
                      FormatDemoSize(demo.Stamp.Size, ","), demo.Cells[TDemoListRow::Hltv],
                      DemoTextToDisplayUtf8(demo.Cells[TDemoListRow::Game]), DemoTextToDisplayUtf8(demo.Cells[TDemoListRow::Server]),
                      DemoTextToDisplayUtf8(demo.Map), demo.Duration});
    out.Line() += table.Render();
}

int RunSearch(const TSearchOptions& options) {
    std::string text;
    // Joins the words with single blanks before parsing: the words "player:x" and "dust" become
    // "player:x dust".
    for (const std::string& word : options.Words)
        text += (text.empty() ? "" : " ") + word;
    const TLibraryQuery query = ParseLibraryQuery(text);
    // A query with no terms is a usage error, raised before the library is opened.
    if (query.Terms.empty()) {
        PrintError("nothing to search for: give a word with a letter or digit");
        return ExitUsage;
    }
    std::unique_ptr<TLibrary> library = OpenUserLibrary();
    // Opening the user library failed; the run ends with ExitFailure.
    if (!library)
        return ExitFailure;
    TLibraryMatches matches;
    try {
        // Without --limit, the cap is size_t's maximum, which never cuts the result. Total counts
        // every match either way.
        matches = SearchPresentDemos(*library, query,
                                     options.Limit.value_or(std::numeric_limits<size_t>::max()));
    } catch (const ELibraryError& e) {
        PrintError(e.what());
        return ExitFailure;
    }
    const std::vector<TLibraryDemo>& demos = matches.Demos;
    TOutputBuffer out(stdout);
    if (options.Json)
        PrintJson(demos, out);
    else
        PrintTable(demos, out);
    // A failed output returns before the truncation note below is printed.
    if (FinishOutput(out) != ExitOk)
        return ExitFailure;
    // Said beside the output, which stays what scripts read.
    if (options.Limit && matches.Total > demos.size())
        PrintError("the first " + std::to_string(demos.size()) + " of " + std::to_string(matches.Total) +
                   " demos found");
    return ExitOk;
}

void AddSearchCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<TSearchOptions>();
    CLI::App* search = app.add_subcommand(
        "search", "Find the demos of the library by player name or SteamID, map, server name or chat text "
                  "(player:, steamid:, map:, server:, chat: narrow a word to one of them)");
    search->add_option("QUERY", options->Words, "The words; a demo matches when it matches every word")
        ->required();
    search->add_flag("--json", options->Json, "Print one JSON array of demos");
    // Accepts only digit strings: "0" passes and prints no demo, while "-1", "+5" and an empty
    // value are refused. An empty returned string means the value is valid.
    search->add_option("--limit", options->Limit, "Print only the first N demos (by path)")
        ->type_name("N")
        ->check(CLI::Validator(
            [](std::string& text) {
                const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
                return digits ? std::string() : "not a number of demos: " + text;
            },
            "N"));
    // exitCode is captured by reference, so the caller's int must outlive parsing.
    search->callback([options, &exitCode]() { exitCode = RunSearch(*options); });
}

const TCommandRegistration kRegistration("search", AddSearchCommand);

} // namespace

} // namespace orvalin::cli
