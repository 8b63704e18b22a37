// orvalin-cli info FILE: reads the demo with the details presenter, as the
// window does with FILE selected, and prints the views once the read ended.

#include "platform/text/DisplayText.h"
#include "cli/Command.h"
#include "app/details/DemoDetailsPresenter.h"
#include "app/details/GameMessageLog.h"
#include "app/folder/DemoList.h"
#include "cli/DecodingFlags.h"
#include "cli/DemoOfCommand.h"
#include "cli/JsonValue.h"
#include "cli/JsonWriter.h"
#include "cli/MatchReport.h"
#include "cli/OutputBuffer.h"
#include "cli/TextTable.h"
#include "cli/UserLibrary.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace orvalin::cli {

namespace {

struct TInfoOptions {
    std::string File;
    bool Json = false;
    bool Partial = false;
    TDecodingFlags Decoding;
};

// What the views show after the read, with the message list twice: as
// appended live and as rebuilt for the filter "All".
struct TInfoResult {
    // A reference to the model in RunInfo, so a TInfoResult must not outlive that model.
    const TDetailsViewModel& Model;
    std::vector<TMessageRow> LiveMessages;
    std::vector<TMessageRow> AllMessages;
};

using TCaptioned = std::vector<std::pair<const char*, const std::string*>>;

// The list holds pointers into g and must not outlive it; its order is the order of the printed
// lines.
TCaptioned GeneralValues(const TGeneralView& g) {
    return {{"Name:", &g.Name},           {"Size:", &g.Size},
            {"Half-Life Version:", &g.HalfLifeVersion}, {"Network Version:", &g.NetworkVersion},
            {"Map:", &g.Map},             {"Modification:", &g.Modification},
            {"Demo Version:", &g.DemoVersion}, {"Duration:", &g.Duration}};
}

// Like GeneralValues: pointers into s, in print order.
TCaptioned ServerValues(const TServerView& s) {
    return {{"Name:", &s.Name}, {"Maxclients:", &s.Maxclients}, {"Game:", &s.Game},
            {"Map:", &s.Map},   {"HLTV:", &s.Hltv},             {"Mapcycle:", &s.Mapcycle}};
}

// ---- the readable report ----

// A value of several lines continues under its first line.
void AppendIndented(std::string& out, const std::string& text, size_t indent) {
    // The text is converted first, so line breaks are looked for in the display text and not in
    // the raw demo bytes.
    const std::string utf8 = DemoTextToDisplayUtf8(text);
    size_t start = 0;
    for (;;) {
        // Example: "a\r\nb" gives "a", then end is moved past the "\n" and "b" follows on an
        // indented line. An empty text still yields one empty line, because find returns npos at
        // once.
        size_t end = utf8.find_first_of("\r\n", start);
        // The first line follows the caption or prefix that the caller already put into out; only
        // later lines get the indent.
        if (start > 0)
            out.append(indent, ' ');
        // Control characters (ESC, BEL, C1) of the demo's text never reach the terminal.
        out += ReplaceControls(std::string_view(utf8).substr(
            start, end == std::string::npos ? std::string::npos : end - start));
        out.push_back('\n');
        if (end == std::string::npos)
            break;
        // CRLF counts as one break, while a lone CR or LF each counts as one.
        if (utf8[end] == '\r' && end + 1 < utf8.size() && utf8[end + 1] == '\n')
            ++end;
        start = end + 1;
        // A break at the very end adds no empty indented line: "a\n" prints just "a".
        if (start == utf8.size())
            break;
    }
}

// Sections are separated by a blank line, but the first section gets none.
void AppendSection(std::string& out, const char* title) {
    if (!out.empty())
        out.push_back('\n');
    out += title;
    out.push_back('\n');
}

void AppendCaptioned(std::string& out, const TCaptioned& values) {
    // Example: the widest caption "Half-Life Version:" is 18 characters, so "Name:" gets 14 spaces
    // and every value starts at column 21.
    size_t width = 0;
    for (const auto& value : values)
        width = std::max(width, std::string_view(value.first).size());
    for (const auto& [caption, text] : values) {
        std::string line = std::string("  ") + caption;
        line.append(width - std::string_view(caption).size() + 1, ' ');
        out += line;
        // The indent is the caption line's full length, so continuation lines sit under the
        // value's first character.
        AppendIndented(out, *text, line.size());
    }
}

void AppendLines(std::string& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        out += "  ";
        AppendIndented(out, line, 2);
    }
}

// Type and Message are converted as the window shows them; Time is printed as it is.
void AppendMessages(std::string& out, const std::vector<TMessageRow>& rows) {
    TTextTable table;
    table.AddColumn("Type");
    table.AddColumn("Message");
    table.AddColumn("Time");
    for (const TMessageRow& row : rows)
        table.AddRow({DemoTextToDisplayUtf8(row.Type), DemoTextToDisplayUtf8(row.Message), row.Time});
    table.RenderTo(out, "  ");
}

// The sections appear in a fixed order, the order of the window's views, and end with the demo
// list row and the progress.
std::string Report(const TInfoResult& info) {
    const TDetailsViewModel& model = info.Model;
    std::string out;
    AppendSection(out, "General");
    AppendCaptioned(out, GeneralValues(model.General));
    AppendSection(out, "Server");
    AppendCaptioned(out, ServerValues(model.Server));

    AppendSection(out, "Players");
    TTextTable players;
    players.AddColumn("#", TTextTable::TAlign::Right);
    players.AddColumn("Name");
    for (const TPlayerRow& player : model.Players)
        players.AddRow({player.Id, DemoTextToDisplayUtf8(player.Name.value_or(""))});
    players.RenderTo(out, "  ");
    // After the table, each player's details are listed under "Player #id" with a four-space
    // indent.
    for (const TPlayerRow& player : model.Players) {
        out += "  Player #" + player.Id + ":\n";
        for (const std::string& line : player.Details) {
            out += "    ";
            AppendIndented(out, line, 4);
        }
    }

    AppendSection(out, "Console");
    AppendLines(out, model.Console);
    AppendSection(out, "Messages");
    AppendMessages(out, info.LiveMessages);
    AppendSection(out, "Messages (All, rebuilt)");
    AppendMessages(out, info.AllMessages);
    AppendSection(out, "Match");
    // This expects model.Match to be set once the read has returned.
    out += MatchReport(*model.Match);
    AppendSection(out, "Errors");
    AppendLines(out, model.Errors);

    AppendSection(out, "Demo list row");
    // The section title is always written, but the cells appear only when a row is selected.
    if (model.SelectedRow) {
        const TDemoListRow& row = model.SelectedRow->Row;
        const TCaptioned cells{{"Name:", &row.Caption},
                               {"Size:", &row.SubItems[TDemoListRow::Size]},
                               {"HLTV:", &row.SubItems[TDemoListRow::Hltv]},
                               {"Game:", &row.SubItems[TDemoListRow::Game]},
                               {"Server:", &row.SubItems[TDemoListRow::Server]}};
        AppendCaptioned(out, cells);
        out += "  Picture: " + std::to_string(model.SelectedRow->Picture) + "\n";
    }
    AppendSection(out, "Progress");
    out += "  " + model.Progress + "\n";
    return out;
}

// ---- JSON ----

// Text members into the object that is open.
void WriteMembers(TJsonWriter& json, const TCaptioned& members) {
    // Values go through Text, so demo bytes that are not valid UTF-8 come out as Latin-1 code
    // points.
    for (const auto& [key, text] : members) {
        json.Key(key);
        json.Text(*text);
    }
}

void WriteCaptioned(TJsonWriter& json, const TCaptioned& members) {
    json.BeginObject();
    WriteMembers(json, members);
    json.EndObject();
}

void WriteMessageRows(TJsonWriter& json, const std::vector<TMessageRow>& rows) {
    json.BeginArray();
    for (const TMessageRow& row : rows)
        WriteCaptioned(json, {{"type", &row.Type}, {"message", &row.Message}, {"time", &row.Time}});
    json.EndArray();
}

void WriteTexts(TJsonWriter& json, const std::vector<std::string>& texts) {
    json.BeginArray();
    for (const std::string& text : texts)
        json.Text(text);
    json.EndArray();
}

// Unlike the text report, the JSON keeps the "filter" entries and always writes the "row" object,
// so its shape does not depend on the demo.
void WriteJson(TJsonWriter& json, const TInfoResult& info) {
    const TDetailsViewModel& model = info.Model;
    const TGeneralView& g = model.General;
    const TServerView& s = model.Server;
    json.BeginObject();
    json.Key("general");
    WriteCaptioned(json, {{"name", &g.Name},
                          {"size", &g.Size},
                          {"halfLifeVersion", &g.HalfLifeVersion},
                          {"networkVersion", &g.NetworkVersion},
                          {"map", &g.Map},
                          {"modification", &g.Modification},
                          {"demoVersion", &g.DemoVersion},
                          {"duration", &g.Duration}});
    json.Key("server");
    WriteCaptioned(json, {{"name", &s.Name},
                          {"maxclients", &s.Maxclients},
                          {"game", &s.Game},
                          {"map", &s.Map},
                          {"hltv", &s.Hltv},
                          {"mapcycle", &s.Mapcycle}});
    json.Key("players");
    json.BeginArray();
    for (const TPlayerRow& player : model.Players) {
        json.BeginObject();
        json.Key("id");
        json.Text(player.Id);
        json.Key("name");
        json.Text(player.Name.value_or(""));
        json.Key("details");
        WriteTexts(json, player.Details);
        json.EndObject();
    }
    json.EndArray();
    json.Key("console");
    WriteTexts(json, model.Console);
    json.Key("messages");
    WriteMessageRows(json, info.LiveMessages);
    json.Key("allMessages");
    WriteMessageRows(json, info.AllMessages);
    json.Key("filter");
    WriteTexts(json, model.FilterEntries);
    json.Key("match");
    WriteMatchJson(json, *model.Match);
    json.Key("errors");
    WriteTexts(json, model.Errors);
    json.Key("row");
    // The empty `none` stands in for each cell when no row is selected, and picture is 0, so "row"
    // has the same keys either way.
    const std::string none;
    const TDemoListRow* row = model.SelectedRow ? &model.SelectedRow->Row : nullptr;
    json.BeginObject();
    WriteMembers(json, {{"name", row ? &row->Caption : &none},
                        {"size", row ? &row->SubItems[TDemoListRow::Size] : &none},
                        {"hltv", row ? &row->SubItems[TDemoListRow::Hltv] : &none},
                        {"game", row ? &row->SubItems[TDemoListRow::Game] : &none},
                        {"server", row ? &row->SubItems[TDemoListRow::Server] : &none}});
    json.Key("picture");
    json.Int(model.SelectedRow ? model.SelectedRow->Picture : 0);
    json.EndObject();
    json.Key("progress");
    json.Text(model.Progress);
    json.EndObject();
}

int RunInfo(const TInfoOptions& options) {
    TDetailsViewModel model;
    // The presenter writes everything it reads into model; its settings must be made before
    // ReadRow.
    TDemoDetailsPresenter presenter(model, TReadMode::Inline);
    presenter.NotCompleteDemoRead = options.Partial;
    presenter.Decoding = options.Decoding.Mode();
    presenter.KeepReplay = false;
    // The stamp is taken before the read, so what RememberReading stores describes the file as it
    // was when reading began.
    const std::optional<TDemoFileStamp> stamp = ReadDemoFileStamp(options.File);
    try {
        // Only EDemoOpenError is handled here; any other exception leaves RunInfo.
        presenter.ReadRow(DemoRowOfFile(options.File));
    } catch (const EDemoOpenError& e) {
        PrintError(e.what());
        return ExitFailure;
    }
    RememberReading(presenter.Reading(), presenter.Decoding, options.File, stamp);
    // An early end is reported, but the views read up to that point are still printed.
    ReportEarlyEnd(presenter.Reading(), options.File);
    // The rows are taken over, not copied: the views below are all that reads them.
    TInfoResult info{model, std::move(model.Messages), {}};
    // The list the filter "All" rebuilds once the read has ended.
    if (const THLServerEmulation* server = presenter.ServerEmulation())
        info.AllMessages = FilteredMessageRows(*server, model.FilterEntries.front());
    // The window's lines where the recording's clock starts again are no messages.
    for (std::vector<TMessageRow>* rows : {&info.LiveMessages, &info.AllMessages})
        std::erase_if(*rows, [](const TMessageRow& row) { return row.ClockRestart; });

    // All output is built as a single buffered line, ended by the one LineDone below.
    TOutputBuffer out(stdout);
    if (options.Json) {
        TJsonWriter json(out.Line());
        WriteJson(json, info);
    } else {
        out.Line() = Report(info); // the buffer is empty here: taken over, not copied
        // Report always ends in the Progress line's '\n', so pop_back only removes that newline.
        out.Line().pop_back(); // LineDone ends the last line
    }
    // In JSON mode this ends the one object's line; in text mode it ends the report.
    out.LineDone();
    // The exit code comes from FinishOutput, after the buffered line has been handed over.
    return FinishOutput(out);
}

void AddInfoCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<TInfoOptions>();
    CLI::App* info = app.add_subcommand(
        "info", "Read the demo as the window does and print its General, Server, Players, Console, "
                "Messages, Match and Errors views");
    info->add_option("FILE", options->File, "The demo file")->required()->check(CLI::ExistingFile);
    info->add_flag("--json", options->Json, "Print the views as one JSON object");
    // The flag only sets NotCompleteDemoRead on the presenter; where the read stops is decided by
    // the presenter.
    info->add_flag("--partial", options->Partial,
                   "Stop at the 1001st frame, as the window's \"Do not read complete demo data\"");
    AddDecodingFlags(*info, options->Decoding);
    info->callback([options, &exitCode]() { exitCode = RunInfo(*options); });
}

// Registers "info" during static initialisation, like the other commands.
const TCommandRegistration kRegistration("info", AddInfoCommand);

} // namespace

} // namespace orvalin::cli
