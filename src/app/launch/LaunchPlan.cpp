/*
 * Turns the settings and the selected row into a TLaunchPlan, then carries it out. PlanLaunch
 * checks both files, fills Game from the demo's header when the row has none, and derives the copy
 * target and both forms of the command: ComposeCommandLine's single string and GameArguments's
 * word list, which splits the parameter fields with SplitShellWords. CopyDemoIntoGame and RunGame
 * only read the plan, so they belong after a PlanLaunch whose Error is empty.
 */
#include "app/launch/LaunchPlan.h"

#include "app/folder/DemoGameDir.h"
#include "app/launch/ShellWords.h"
#include "platform/FileCopy.h"
#include "platform/PathParts.h"

#include <charconv>
#include <filesystem>

namespace orvalin {

namespace {

bool FileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Every byte up to and including a space counts as blank, so tabs, newlines and other control
// characters go too; the unsigned cast keeps bytes above 127 from counting as blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

void AppendWords(std::vector<std::string>& arguments, std::string_view text) {
    for (std::string& word : SplitShellWords(text))
        arguments.push_back(std::move(word));
}

// Number says what ModeCommand appends after Command: nothing, the playback speed, or the movie
// frame rate.
struct TModeText {
    const char* Command;
    enum { None, Speed, Fps } Number;
};

// Indexed by TPlaybackMode.
constexpr TModeText ModeTexts[] = {
    {"+playdemo ov", TModeText::Speed},
    {"+timedemo ov", TModeText::None},
    {"+viewdemo ov", TModeText::Speed},
    {"+gg ov", TModeText::None},
    {"+startmovie ov", TModeText::Fps},
};

// A Game cell comes from the demo's header: only a folder directly inside the
// game's folder may receive the copy.
bool IsPlainFolderName(const std::string& game) {
    // A name holding any separator character is refused, and so is ".." on its own.
    return game.find_first_of(PathSeparators) == std::string::npos && game != "..";
}

} // namespace

// Normal takes the break and the final return of 1, which also covers any value outside the four
// items.
int32_t PlaybackSpeed(TSpeedItem checked, int32_t demoSpeed) {
    switch (checked) {
    case TSpeedItem::Custom:
        return demoSpeed;
    case TSpeedItem::Slow:
        return -1;
    case TSpeedItem::Fast:
        return 2;
    case TSpeedItem::Normal:
        break;
    }
    return 1;
}

std::optional<int32_t> ParseWholeNumber(std::string_view text) {
    const std::string trimmed = TrimBlanks(text);
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // from_chars takes a leading minus but not a plus, so one plus is stepped over; "+-5" is then
    // refused rather than read as -5. Example: "  +42 " trims to "+42" and gives 42.
    if (first != last && *first == '+') {
        ++first; // from_chars takes a minus only
        if (first != last && *first == '-')
            return std::nullopt;
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Empty text, a lone "+", anything after the digits ("12a") and values outside the int32 range
    // (result_out_of_range) all give nothing.
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

TSpeedItem SpeedItemAfterCustom(std::optional<int32_t> entered) {
    // Examples: 1 gives Normal, no number gives Normal, 0 or 3 give Custom.
    return !entered || *entered == 1 ? TSpeedItem::Normal : TSpeedItem::Custom;
}

std::string ModeCommand(TPlaybackMode mode, int32_t speed, int32_t movieFps) {
    // The cast indexes ModeTexts by enum position, so the table's rows must stay in
    // TPlaybackMode's order. Example: Viewdemo with speed -1 gives "+viewdemo ov -1"; Timedemo
    // ignores both numbers.
    const TModeText& text = ModeTexts[static_cast<size_t>(mode)];
    std::string command = text.Command;
    if (text.Number == TModeText::Speed)
        command += " " + std::to_string(speed);
    else if (text.Number == TModeText::Fps)
        command += " " + std::to_string(movieFps);
    return command;
}

std::string TrimBlanks(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    // This loop stops at begin, so an all-blank text gives an empty string.
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string ComposeCommandLine(const TOrvalinSettings& settings, const std::string& game,
                               const std::string& modeCommand) {
    std::string line = settings.GamePath;
    // Tested before trimming: a field of blanks still adds its one blank.
    if (!settings.CmdLineParameters.empty())
        line += " " + TrimBlanks(settings.CmdLineParameters);
    if (!settings.CmdLineParametersAdd.empty())
        line += " " + TrimBlanks(settings.CmdLineParametersAdd);
    // Example: GamePath "/games/hl/hl_linux", parameters " -console ", an empty second field, game
    // "cstrike" and mode "+playdemo ov 1" give "/games/hl/hl_linux -console -toconsole -game
    // cstrike +playdemo ov 1"; the game is inserted unquoted.
    return line + " -toconsole -game " + game + " " + modeCommand;
}

std::vector<std::string> GameArguments(const TOrvalinSettings& settings, const std::string& game,
                                       const std::string& modeCommand) {
    std::vector<std::string> arguments;
    // Unlike ComposeCommandLine, an all-blank field adds nothing here, since SplitShellWords
    // yields no words for it.
    AppendWords(arguments, settings.CmdLineParameters);
    AppendWords(arguments, settings.CmdLineParametersAdd);
    arguments.push_back("-toconsole");
    arguments.push_back("-game");
    // The Game cell stays one argument: blanks in a header's text add no options.
    if (!game.empty())
        arguments.push_back(game);
    // The mode command is split as well, so "+playdemo ov 2" becomes three arguments.
    AppendWords(arguments, modeCommand);
    return arguments;
}

TLaunchPlan PlanLaunch(const TOrvalinSettings& settings, const TLaunchRow& row,
                       const std::string& modeCommand) {
    TLaunchPlan plan;
    // The demo is checked before the game, so when both are missing only ErrorDemoMissing is
    // reported; on either error the other fields keep their defaults, Wait included.
    if (!FileExists(row.FullPath)) {
        plan.Error = ErrorDemoMissing;
        return plan;
    }
    if (!FileExists(settings.GamePath)) {
        plan.Error = ErrorGameMissing;
        return plan;
    }
    const std::string folder = FolderPart(settings.GamePath);
    // A row the list has not shown read (a rescan, a reading stopped early)
    // still plays in its own game.
    plan.Game = row.Game.empty() ? ReadDemoGameDir(row.FullPath) : row.Game;
    plan.CopySource = row.FullPath;
    plan.CopyTarget = folder + plan.Game + PathSeparator + LaunchDemoFile;

    plan.CommandLine = ComposeCommandLine(settings, plan.Game, modeCommand);
    plan.Start.Program = settings.GamePath;
    plan.Start.Arguments = GameArguments(settings, plan.Game, modeCommand);
    plan.Start.WorkingFolder = folder;
    plan.Start.CommandLine = plan.CommandLine;
    // With CloseOnPlay, RunGame starts the game detached instead of waiting for it.
    plan.Wait = !settings.CloseOnPlay;
    return plan;
}

std::string CopyDemoIntoGame(const TLaunchPlan& plan) {
    // The folder-name check comes before any copying, so a header's ".." or a path never reaches
    // CopyFileReplacing; it is reported like a system failure, with invalid_argument's message.
    if (!IsPlainFolderName(plan.Game))
        return ErrorCopyFailedPrefix + std::make_error_code(std::errc::invalid_argument).message();
    if (const std::error_code error = CopyFileReplacing(plan.CopySource, plan.CopyTarget))
        return ErrorCopyFailedPrefix + error.message();
    // A copy reported as done is still looked for on disk; when it is absent the message is
    // ErrorCopyMissing.
    if (!FileExists(plan.CopyTarget))
        return ErrorCopyMissing;
    return {};
}

bool RunGame(const TLaunchPlan& plan, const std::function<void()>& pump, std::string* errorText) {
    std::string text;
    bool started = false;
    // Only when waiting does a TProcess live through the game's run, with WaitFor calling pump
    // meanwhile; a detached start returns at once.
    if (plan.Wait) {
        TProcess game;
        started = game.Start(plan.Start, text);
        if (started)
            game.WaitFor(pump);
    } else {
        started = StartDetached(plan.Start, text);
    }
    // The text is handed out whether or not the start succeeded.
    if (errorText)
        *errorText = text;
    return started;
}

} // namespace orvalin
