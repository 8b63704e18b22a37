// Launch planning: mode commands and speeds, the composed command line and
// its arguments, the checks and the copy into the game's folder, and the game
// started (waited for, or left running) with a fake game that records what it
// received.
#include "FakeGame.h"
#include "app/launch/LaunchHelp.h"
#include "app/launch/LaunchPlan.h"

#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>

using namespace orvalin;
using namespace orvalin::testsupport;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string, because
// the stream iterators then start at their end.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the game path and the two parameter fields vary from test to test. The speed and frame rate
// are fixed at 1 and 30, so any speed or frame rate in a command line comes from the mode string
// that the test passes in.
TOrvalinSettings SettingsFor(const std::string& gamePath, const std::string& parameters = "",
                             const std::string& additional = "") {
    TOrvalinSettings settings;
    settings.GamePath = gamePath;
    settings.CmdLineParameters = parameters;
    settings.CmdLineParametersAdd = additional;
    settings.DemoSpeed = 1;
    settings.MovieFPS = 30;
    return settings;
}

} // namespace

// ---- Mode commands and speeds

struct TModeCase {
    TPlaybackMode Mode;
    TSpeedItem Speed;
    // Read only when Speed is Custom: with Normal, Slow or Fast the 5 below is ignored, and the
    // command carries 1, -1 or 2.
    int32_t DemoSpeed;
    // Appears only in the Startmovie command; Timedemo and Benchmark carry no number at all.
    int32_t MovieFps;
    const char* Expected;
};

class ModeCommands : public ::testing::TestWithParam<TModeCase> {};

// The speed goes through PlaybackSpeed first, and its result goes into ModeCommand, so each case
// checks both steps together.
TEST_P(ModeCommands, CarryTheCheckedSpeedOrTheFrameRate) {
    const TModeCase& c = GetParam();
    EXPECT_EQ(ModeCommand(c.Mode, PlaybackSpeed(c.Speed, c.DemoSpeed), c.MovieFps), c.Expected);
}

// Custom passes its number through unchanged, even a negative one such as -3. Benchmark becomes
// "+gg", and Viewdemo takes the speed the same way Play does.
INSTANTIATE_TEST_SUITE_P(
    LaunchPlan, ModeCommands,
    ::testing::Values(
        TModeCase{TPlaybackMode::Play, TSpeedItem::Normal, 5, 30, "+playdemo ov 1"},
        TModeCase{TPlaybackMode::Play, TSpeedItem::Slow, 5, 30, "+playdemo ov -1"},
        TModeCase{TPlaybackMode::Play, TSpeedItem::Fast, 5, 30, "+playdemo ov 2"},
        TModeCase{TPlaybackMode::Play, TSpeedItem::Custom, 5, 30, "+playdemo ov 5"},
        TModeCase{TPlaybackMode::Play, TSpeedItem::Custom, -3, 30, "+playdemo ov -3"},
        TModeCase{TPlaybackMode::Viewdemo, TSpeedItem::Fast, 5, 30, "+viewdemo ov 2"},
        TModeCase{TPlaybackMode::Viewdemo, TSpeedItem::Custom, 1, 30, "+viewdemo ov 1"},
        TModeCase{TPlaybackMode::Timedemo, TSpeedItem::Slow, 5, 30, "+timedemo ov"},
        TModeCase{TPlaybackMode::Timedemo, TSpeedItem::Custom, 5, 30, "+timedemo ov"},
        TModeCase{TPlaybackMode::Benchmark, TSpeedItem::Fast, 5, 30, "+gg ov"},
        TModeCase{TPlaybackMode::Startmovie, TSpeedItem::Fast, 5, 30, "+startmovie ov 30"},
        TModeCase{TPlaybackMode::Startmovie, TSpeedItem::Normal, 5, 25, "+startmovie ov 25"}));

TEST(LaunchPlan, CustomNumbersAreWholeSigned32BitNumbers) {
    // The accepted form is optional blanks around an optional single sign followed by digits,
    // across the full int32 range. "2147483648" is rejected because it is one past INT32_MAX, and
    // "- 5" is rejected because a blank after the sign is not allowed.
    const std::vector<std::pair<const char*, std::optional<int32_t>>> cases = {
        {"5", 5},           {"-1", -1},         {"+3", 3},
        {" 25 ", 25},       {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        {"2147483648", {}}, {"", {}},           {"abc", {}},
        {"1.5", {}},        {"5x", {}},         {"- 5", {}},
        {"+-5", {}},        {"+", {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseWholeNumber(text), expected) << '"' << text << '"';
    // A custom value of 1, or no value at all, falls back to Normal; any other value, negatives
    // included, stays Custom.
    EXPECT_EQ(SpeedItemAfterCustom(1), TSpeedItem::Normal);
    EXPECT_EQ(SpeedItemAfterCustom(std::nullopt), TSpeedItem::Normal);
    EXPECT_EQ(SpeedItemAfterCustom(5), TSpeedItem::Custom);
    EXPECT_EQ(SpeedItemAfterCustom(-1), TSpeedItem::Custom);
}

// ---- The command line and its arguments

struct TLineCase {
    const char* Name;
    const char* GamePath;
    const char* Parameters;
    const char* Additional;
    const char* Game;
    const char* Mode;
    const char* Line;
    // The vector the game receives: the Line split the way a shell would split it, except that the
    // Game cell always stays one argument, and an empty field or an empty cell gives no argument.
    std::vector<std::string> Arguments;
};

class CommandLines : public ::testing::TestWithParam<TLineCase> {};

TEST_P(CommandLines, AreComposedFromTheSettingsAndTheRow) {
    const TLineCase& c = GetParam();
    const TOrvalinSettings settings = SettingsFor(c.GamePath, c.Parameters, c.Additional);
    // The same settings and row feed both calls, so the text line and the argument vector must
    // agree case by case.
    EXPECT_EQ(ComposeCommandLine(settings, c.Game, c.Mode), c.Line);
    EXPECT_EQ(GameArguments(settings, c.Game, c.Mode), c.Arguments);
}

// The layout is the game path, then Parameters, then Additional, each trimmed at its ends, then
// "-toconsole -game <game>", then the mode. A field that trims to nothing still leaves its joining
// blank; "AFieldOfBlanksKeepsItsBlank" shows this as two blanks after hl.sh.
INSTANTIATE_TEST_SUITE_P(
    LaunchPlan, CommandLines,
    ::testing::Values(
        TLineCase{"TheExample", "C:\\Games\\Half-Life\\hl.exe", "-console -nojoy ", "", "cstrike",
                  "+playdemo ov 1",
                  "C:\\Games\\Half-Life\\hl.exe -console -nojoy -toconsole -game cstrike +playdemo ov 1",
                  {"-console", "-nojoy", "-toconsole", "-game", "cstrike", "+playdemo", "ov", "1"}},
        TLineCase{"BothParameterFieldsEmpty", "/games/hl/hl.sh", "", "", "valve", "+timedemo ov",
                  "/games/hl/hl.sh -toconsole -game valve +timedemo ov",
                  {"-toconsole", "-game", "valve", "+timedemo", "ov"}},
        TLineCase{"FieldsTrimmedOfBlanksAndControls", "/games/hl/hl.sh", " -console -gl ",
                  "\t -dev  +sv_cheats 1\r\n", "cstrike", "+gg ov",
                  "/games/hl/hl.sh -console -gl -dev  +sv_cheats 1 -toconsole -game cstrike +gg ov",
                  {"-console", "-gl", "-dev", "+sv_cheats", "1", "-toconsole", "-game", "cstrike",
                   "+gg", "ov"}},
        TLineCase{"AFieldOfBlanksKeepsItsBlank", "/games/hl/hl.sh", "   ", "", "cstrike",
                  "+gg ov", "/games/hl/hl.sh  -toconsole -game cstrike +gg ov",
                  {"-toconsole", "-game", "cstrike", "+gg", "ov"}},
        TLineCase{"GamePathWithBlanksUnquoted", "/home/me/Half Life/hl.sh", "-console ", "",
                  "cstrike", "+startmovie ov 25",
                  "/home/me/Half Life/hl.sh -console -toconsole -game cstrike +startmovie ov 25",
                  {"-console", "-toconsole", "-game", "cstrike", "+startmovie", "ov", "25"}},
        TLineCase{"EmptyGameCell", "/games/hl/hl.sh", "", "", "", "+playdemo ov 1",
                  "/games/hl/hl.sh -toconsole -game  +playdemo ov 1",
                  {"-toconsole", "-game", "+playdemo", "ov", "1"}},
        TLineCase{"GameCellWithBlanksStaysOneArgument", "/games/hl/hl.sh", "", "",
                  "my mod +exec x", "+playdemo ov 1",
                  "/games/hl/hl.sh -toconsole -game my mod +exec x +playdemo ov 1",
                  {"-toconsole", "-game", "my mod +exec x", "+playdemo", "ov", "1"}},
        TLineCase{"QuotedParametersSplitAsAShellDoes", "/games/hl/hl.sh", "",
                  "+name \"John Doe\" +say 'gl hf' -dev", "cstrike", "+gg ov",
                  "/games/hl/hl.sh +name \"John Doe\" +say 'gl hf' -dev -toconsole -game cstrike +gg ov",
                  {"+name", "John Doe", "+say", "gl hf", "-dev", "-toconsole", "-game", "cstrike", "+gg",
                   "ov"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(LaunchPlan, TrimmingRemovesBlanksAndControlsOnlyAtTheEnds) {
    // The tab, the \x01 byte and the trailing \r\n are all cut, while the two blanks inside the
    // text stay.
    EXPECT_EQ(TrimBlanks(" \t\x01-dev  x\r\n"), "-dev  x");
    EXPECT_EQ(TrimBlanks(" \n "), "");
    // Bytes at or above 0x80 are kept, so accented text at either end survives the trim.
    EXPECT_EQ(TrimBlanks("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9"); // UTF-8 bytes are no blanks
}

// ---- Checks, copy and start, on real files

class LaunchFiles : public ::testing::Test {
protected:
    // The game folder and the demo name both contain a blank, so every path these tests build has
    // a space in it. The cstrike subfolder is created up front so that the usual copy target has a
    // folder to land in.
    LaunchFiles()
        : Temp("launch"), GameFolder(Temp.Path() / "Half Life"),
          Game(GameFolder / "hl.sh", Temp.Path() / "record.txt") {
        fs::create_directories(GameFolder / "cstrike");
        Demo = Temp.Write("demos/match one.dem", "HLDEMO match one");
    }

    // The trailing blank of the default parameters is trimmed away in every composed line below.
    TOrvalinSettings Settings(const std::string& parameters = "-console ") const {
        return SettingsFor(Game.Script().string(), parameters);
    }

    // Temp must stay declared before GameFolder and Game. Members are initialised in declaration
    // order, and both of those are built from Temp.Path().
    TTempFolder Temp;
    fs::path GameFolder;
    TFakeGame Game;
    // Assigned in the constructor body, because Temp.Write needs Temp to be fully built first.
    fs::path Demo;
};

TEST_F(LaunchFiles, ChecksTheDemoFirstThenTheGame) {
    const TLaunchRow missingDemo{(Temp.Path() / "gone.dem").string(), "cstrike"};
    const TLaunchRow row{Demo.string(), "cstrike"};
    // Here the game path is empty too, yet the demo error is the one reported, which shows the
    // demo is checked before the game.
    EXPECT_EQ(PlanLaunch(SettingsFor(""), missingDemo, "+gg ov").Error, ErrorDemoMissing);
    EXPECT_EQ(PlanLaunch(Settings(), TLaunchRow{Temp.Path().string(), "cstrike"}, "+gg ov").Error,
              ErrorDemoMissing); // a folder is no demo
    EXPECT_EQ(PlanLaunch(SettingsFor(""), row, "+gg ov").Error, ErrorGameMissing);
    // A game file that does not exist and a folder given in place of the game both count as a
    // missing game.
    EXPECT_EQ(PlanLaunch(SettingsFor((GameFolder / "hl.exe").string()), row, "+gg ov").Error,
              ErrorGameMissing);
    EXPECT_EQ(PlanLaunch(SettingsFor(GameFolder.string()), row, "+gg ov").Error, ErrorGameMissing);
    EXPECT_EQ(std::string(ErrorGameMissing),
              "[ERROR:4] Play aborted. Could not locate hl.exe/cstrike.exe");
    EXPECT_EQ(std::string(ErrorDemoMissing), "[ERROR:0] Play aborted. Could not find demofile.");
}

// The plan copies the demo as "<game folder>/<game>/ov.dem", starts the game script with the game
// folder (with a trailing slash) as its working folder, and waits for it unless CloseOnPlay is
// set.
TEST_F(LaunchFiles, PlansTheCopyAndTheStart) {
    TOrvalinSettings settings = Settings();
    const TLaunchPlan plan = PlanLaunch(settings, {Demo.string(), "cstrike"}, "+playdemo ov 1");
    ASSERT_EQ(plan.Error, "");
    EXPECT_EQ(plan.CopySource, Demo.string());
    EXPECT_EQ(plan.CopyTarget, GameFolder.string() + "/cstrike/ov.dem");
    EXPECT_EQ(plan.CommandLine,
              Game.Script().string() + " -console -toconsole -game cstrike +playdemo ov 1");
    EXPECT_EQ(plan.Start.Program, Game.Script().string());
    EXPECT_EQ(plan.Start.WorkingFolder, GameFolder.string() + "/");
    EXPECT_TRUE(plan.Wait);
    settings.CloseOnPlay = true;
    EXPECT_FALSE(PlanLaunch(settings, {Demo.string(), "cstrike"}, "+gg ov").Wait);
    // An empty Game cell: the copy goes into the game's folder itself.
    EXPECT_EQ(PlanLaunch(settings, {Demo.string(), ""}, "+gg ov").CopyTarget,
              GameFolder.string() + "//ov.dem");
}

// The builder writes a minimal demo whose header names cstrike as its game, with one Playback
// segment holding one frame.
TEST_F(LaunchFiles, AnEmptyGameCellTakesTheGameOfTheDemosHeader) {
    demobuilder::TDemoBuilder demo;
    demo.GameDir = "cstrike";
    demo.AddSegment("Playback").Frame7(1, 2).LastInSegment();
    const fs::path path = Temp.Path() / "demos" / "unread.dem";
    ASSERT_TRUE(demo.WriteFile(path.string()));
    const TLaunchPlan plan = PlanLaunch(Settings(), {path.string(), ""}, "+playdemo ov 1");
    EXPECT_EQ(plan.Game, "cstrike");
    // The game read from the header drives the copy target and the "-game" argument exactly as a
    // filled cell would.
    EXPECT_EQ(plan.CopyTarget, GameFolder.string() + "/cstrike/ov.dem");
    EXPECT_EQ(plan.Start.Arguments,
              (std::vector<std::string>{"-console", "-toconsole", "-game", "cstrike", "+playdemo", "ov", "1"}));
    // A cell that is filled wins over the header.
    EXPECT_EQ(PlanLaunch(Settings(), {path.string(), "valve"}, "+gg ov").Game, "valve");
}

TEST_F(LaunchFiles, TheCopyReplacesAnEarlierOne) {
    // The older file is longer than the new demo; reading back exactly the shorter text shows
    // nothing of the old content remains at its end.
    const fs::path target = Temp.Write("Half Life/cstrike/ov.dem", "HLDEMO an older demo, longer");
    const TLaunchPlan plan = PlanLaunch(Settings(), {Demo.string(), "cstrike"}, "+gg ov");
    EXPECT_EQ(CopyDemoIntoGame(plan), "");
    EXPECT_EQ(ReadText(target), "HLDEMO match one");
    EXPECT_EQ(ReadText(Demo), "HLDEMO match one");
    // With an empty cell and this hand-written demo, the copy goes to the game folder itself.
    EXPECT_EQ(CopyDemoIntoGame(PlanLaunch(Settings(), {Demo.string(), ""}, "+gg ov")), "");
    EXPECT_EQ(ReadText(GameFolder / "ov.dem"), "HLDEMO match one");
}

TEST_F(LaunchFiles, PlayingTheCopyItselfKeepsIt) {
    const fs::path target = Temp.Write("Half Life/cstrike/ov.dem", "HLDEMO the copy");
    const fs::path linked = Temp.Path() / "linked.dem";
    const fs::path hard = Temp.Path() / "hard.dem";
    fs::create_symlink(target, linked);
    fs::create_hard_link(target, hard);
    // The same file named four ways: directly, through a "." step, through a symlink and through a
    // hard link. For each one the copy must succeed and leave the content as it was.
    const std::vector<std::string> sameFile = {
        target.string(), (GameFolder / "cstrike" / "." / "ov.dem").string(), linked.string(),
        hard.string()};
    for (const std::string& source : sameFile) {
        const TLaunchPlan plan = PlanLaunch(Settings(), {source, "cstrike"}, "+gg ov");
        EXPECT_EQ(CopyDemoIntoGame(plan), "") << source;
        EXPECT_EQ(ReadText(target), "HLDEMO the copy") << source;
    }
}

TEST_F(LaunchFiles, ALinkInTheCopysPlaceIsReplacedNotFollowed) {
    // A mod archive may plant "ov.dem" as a link to a file of the user's.
    const fs::path victim = Temp.Write("home/.bashrc", "alias ls='ls --color'\n");
    const fs::path target = GameFolder / "cstrike" / "ov.dem";
    fs::create_symlink(victim, target);
    const TLaunchPlan plan = PlanLaunch(Settings(), {Demo.string(), "cstrike"}, "+gg ov");
    EXPECT_EQ(CopyDemoIntoGame(plan), "");
    // The file the link pointed at is untouched: the link itself was replaced by a regular file.
    EXPECT_EQ(ReadText(victim), "alias ls='ls --color'\n");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(ReadText(target), "HLDEMO match one");
    // A dangling link is replaced too, and no temporary file stays behind.
    fs::remove(target);
    // A dangling link, whose target does not exist yet.
    fs::create_symlink(Temp.Path() / "home" / "new-file", target);
    EXPECT_EQ(CopyDemoIntoGame(plan), "");
    // The copy did not create the file through the link.
    EXPECT_FALSE(fs::exists(Temp.Path() / "home" / "new-file"));
    EXPECT_EQ(ReadText(target), "HLDEMO match one");
    // Exactly one entry remains in the folder, the new ov.dem.
    EXPECT_EQ(std::distance(fs::directory_iterator(GameFolder / "cstrike"), fs::directory_iterator()), 1);
}

TEST_F(LaunchFiles, CopyFailuresCarryTheSystemText) {
    // Copy errors are ErrorCopyFailedPrefix followed by the system's message for the error code,
    // so the expected strings are built the same way.
    const std::string missing =
        ErrorCopyFailedPrefix + std::make_error_code(std::errc::no_such_file_or_directory).message();
    const std::string invalid =
        ErrorCopyFailedPrefix + std::make_error_code(std::errc::invalid_argument).message();
    // No folder is made for a game the installation lacks.
    EXPECT_EQ(CopyDemoIntoGame(PlanLaunch(Settings(), {Demo.string(), "czero"}, "+gg ov")), missing);
    EXPECT_FALSE(fs::exists(GameFolder / "czero"));
    // A header's game text never moves the copy out of the game's folder.
    fs::create_directories(GameFolder / "cstrike" / "maps");
    // Each game text would put the copy outside the game folder or in a subfolder of a game; all
    // are refused with invalid_argument, and no file is written in either place.
    for (const char* game : {"..", "cstrike/maps", "../Half Life/cstrike", "/tmp"}) {
        EXPECT_EQ(CopyDemoIntoGame(PlanLaunch(Settings(), {Demo.string(), game}, "+gg ov")), invalid)
            << game;
    }
    EXPECT_FALSE(fs::exists(Temp.Path() / "ov.dem"));
    EXPECT_FALSE(fs::exists(GameFolder / "cstrike" / "maps" / "ov.dem"));
    // A folder in the copy's place is not replaced.
    fs::create_directories(GameFolder / "valve" / "ov.dem");
    const std::string error =
        CopyDemoIntoGame(PlanLaunch(Settings(), {Demo.string(), "valve"}, "+gg ov"));
    // The system's text for a folder standing in the copy's place is not pinned down; only the
    // prefix and a non-empty remainder are checked.
    EXPECT_EQ(error.rfind(ErrorCopyFailedPrefix, 0), 0u) << error;
    EXPECT_GT(error.size(), std::string(ErrorCopyFailedPrefix).size());
}

TEST_F(LaunchFiles, TheGameRunsInItsFolderWithTheLineAsArgumentsAndIsAwaited) {
    const TFakeGame slow(GameFolder / "hl.sh", Temp.Path() / "record.txt", 0.3);
    const TLaunchPlan plan =
        PlanLaunch(Settings("-console -nojoy "), {Demo.string(), "cstrike"}, "+playdemo ov 1");
    ASSERT_EQ(CopyDemoIntoGame(plan), "");
    int pumped = 0;
    std::string error;
    // While waiting, RunGame calls the pump callback; a count above zero shows that it was called
    // during the wait.
    ASSERT_TRUE(RunGame(plan, [&] { ++pumped; }, &error)) << error;
    // Recorded right after RunGame returns, so the call waited for the game to end.
    ASSERT_TRUE(slow.Recorded()); // ended before RunGame returned
    EXPECT_GT(pumped, 0);
    // The working folder is compared with GameFolder's canonical form.
    EXPECT_EQ(slow.WorkingFolder(), fs::canonical(GameFolder).string());
    EXPECT_EQ(slow.Arguments(), (std::vector<std::string>{"-console", "-nojoy", "-toconsole",
                                                          "-game", "cstrike", "+playdemo", "ov",
                                                          "1"}));
    EXPECT_EQ(ReadText(GameFolder / "cstrike" / "ov.dem"), "HLDEMO match one");
}

// With CloseOnPlay, RunGame returns at once and never calls the pump. Waiting for the record
// afterwards, up to 10s, confirms the game was in fact started.
TEST_F(LaunchFiles, CloseOnPlayStartsTheGameWithoutWaiting) {
    const TFakeGame slow(GameFolder / "hl.sh", Temp.Path() / "record.txt", 0.5);
    TOrvalinSettings settings = Settings();
    settings.CloseOnPlay = true;
    const TLaunchPlan plan = PlanLaunch(settings, {Demo.string(), "cstrike"}, "+gg ov");
    int pumped = 0;
    ASSERT_TRUE(RunGame(plan, [&] { ++pumped; }));
    EXPECT_FALSE(slow.Recorded());
    EXPECT_EQ(pumped, 0);
    ASSERT_TRUE(slow.WaitForRecord(10s));
    EXPECT_EQ(slow.Arguments(),
              (std::vector<std::string>{"-console", "-toconsole", "-game", "cstrike", "+gg", "ov"}));
}

TEST_F(LaunchFiles, AGameThatCannotStartIsReported) {
    // A file with text content takes the game's place, so starting it fails; this is checked with
    // and without waiting, and with no pump callback.
    const fs::path plain = Temp.Write("Half Life/hl.exe", "MZ not for this system");
    for (bool closeOnPlay : {false, true}) {
        TOrvalinSettings settings = SettingsFor(plain.string());
        settings.CloseOnPlay = closeOnPlay;
        const TLaunchPlan plan = PlanLaunch(settings, {Demo.string(), "cstrike"}, "+gg ov");
        ASSERT_EQ(plan.Error, "");
        std::string error;
        EXPECT_FALSE(RunGame(plan, nullptr, &error));
        // Both modes give the system's permission_denied message as the error text.
        EXPECT_EQ(error, std::make_error_code(std::errc::permission_denied).message());
    }
    EXPECT_EQ(std::string(ErrorStartFailed), "[Error:1] Problem while starting Game.");
}

namespace orvalin {
namespace {

// What follows the first line of a launch that cannot find its game: what
// was looked for, then where the game is chosen.
TEST(LaunchHelp, SaysWhatWasLookedForAndWhereTheGameIsSet) {
    // The closing line of every help text, telling where the game is set.
    const std::string where = "Choose the game (hl.exe, hl.sh or hl_linux) under Tools, Options...";
    EXPECT_EQ(GameMissingHelp("/games/hl.sh", {}), "There is no game at \"/games/hl.sh\".\n" + where);
    EXPECT_EQ(GameMissingHelp("", {}), "No game is set.\n" + where);
    // When no game is set, each Steam library searched is listed on its own line, indented two
    // blanks, before the closing line.
    EXPECT_EQ(GameMissingHelp("", {"/home/a/.steam/steam", "/mnt/library"}),
              "No game is set. No Half-Life was found in the Steam libraries:\n  /home/a/.steam/steam\n"
              "  /mnt/library\n" + where);
}

} // namespace
} // namespace orvalin
