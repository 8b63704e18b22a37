#pragma once
// Playing the selected demo in the game, without any window: what to copy
// where, which program to start with which command line, and the messages of
// a launch that cannot go on. The window shows the messages, hides itself
// while the game runs and closes on play.
//
// The window's order: stop the reader; no selected row -> nothing; PlanLaunch
// (its Error shown and done when set); stop a running scan; CopyDemoIntoGame
// (its text shown and done when not empty); hide; RunGame (false ->
// ErrorStartFailed); close or show again.

#include "app/settings/Settings.h"
#include "platform/Process.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

inline constexpr const char* ErrorDemoMissing = "[ERROR:0] Play aborted. Could not find demofile.";
inline constexpr const char* ErrorGameMissing =
    "[ERROR:4] Play aborted. Could not locate hl.exe/cstrike.exe";
inline constexpr const char* ErrorCopyFailedPrefix = "[Error:3] ";
inline constexpr const char* ErrorCopyMissing = "[Error:2] Could not copy demofile into gamedirectory.";
inline constexpr const char* ErrorStartFailed = "[Error:1] Problem while starting Game.";

// The name of the demo's copy in the game and the name the commands give it.
inline constexpr const char* LaunchDemoFile = "ov.dem";

enum class TPlaybackMode { Play, Timedemo, Viewdemo, Benchmark, Startmovie };

// The checked item of the "Playback Speed" submenu ("Normal" at start-up).
enum class TSpeedItem { Normal, Slow, Fast, Custom };

// Custom: DemoSpeed; Slow: -1; Fast: 2; Normal: 1.
int32_t PlaybackSpeed(TSpeedItem checked, int32_t demoSpeed);

// The text of the custom speed or frame-rate box as a signed 32-bit whole
// number (decimal, optional sign, blanks around it allowed); nothing when it
// is none, which the window reports as "Not a valid number.".
std::optional<int32_t> ParseWholeNumber(std::string_view text);

// The speed item checked after the custom speed box: "Normal" for 1 and for
// a text that is no number, "&Custom..." otherwise.
TSpeedItem SpeedItemAfterCustom(std::optional<int32_t> entered);

// "+playdemo ov <speed>", "+timedemo ov", "+viewdemo ov <speed>", "+gg ov",
// "+startmovie ov <movieFps>".
std::string ModeCommand(TPlaybackMode mode, int32_t speed, int32_t movieFps);

// Leading and trailing blanks and control characters removed.
std::string TrimBlanks(std::string_view text);

// GamePath as stored (unquoted), then each parameter field that is not empty
// with a blank before it and its own blanks trimmed, then
// " -toconsole -game <game> <modeCommand>".
std::string ComposeCommandLine(const TOrvalinSettings& settings, const std::string& game,
                               const std::string& modeCommand);

// The same line after GamePath, as the arguments of a program: the parameter
// fields split into words as a shell would (+name "John Doe" is two), and a
// non-empty game kept as one argument.
std::vector<std::string> GameArguments(const TOrvalinSettings& settings, const std::string& game,
                                       const std::string& modeCommand);

// The selected row of the demo list: its file and its Game cell.
struct TLaunchRow {
    std::string FullPath;
    std::string Game;
};

struct TLaunchPlan {
    // Set when the launch stops before anything is copied; the rest is then empty.
    std::string Error;
    // The row's Game cell; when it is empty, the game directory of the demo's header.
    std::string Game;
    std::string CopySource;
    // "<folder of GamePath><Game><separator>ov.dem"
    std::string CopyTarget;
    // GamePath as stored, the trimmed parameters, " -toconsole -game <Game> <mode>".
    std::string CommandLine;
    // What is started: GamePath itself with the rest of the line as arguments,
    // in GamePath's folder (on Windows the command line as it stands).
    TProcessStart Start;
    // Wait for the game's end (not "close on play").
    bool Wait = true;
};

// Checks the demo and the game, in this order, and plans the launch. An empty
// Game cell is filled from the demo's header.
TLaunchPlan PlanLaunch(const TOrvalinSettings& settings, const TLaunchRow& row,
                       const std::string& modeCommand);

// Copies the demo into the game's folder, replacing an earlier copy; a demo
// that already is that copy stays as it is. Empty on success, else the message
// to show: "[Error:3] " with the system's text (also for a Game cell that
// names no plain folder, such as ".." or one with separators, so a demo's
// header cannot direct the copy elsewhere), or "[Error:2] ..." when the copy
// is not there afterwards.
std::string CopyDemoIntoGame(const TLaunchPlan& plan);

// Starts the game. With plan.Wait, returns once the game has ended, calling
// pump meanwhile; otherwise the game is started detached. False when it could
// not be started, with the system's text in errorText when given.
bool RunGame(const TLaunchPlan& plan, const std::function<void()>& pump,
             std::string* errorText = nullptr);

} // namespace orvalin
