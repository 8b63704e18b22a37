// orvalin-cli info: the details views after reading real recordings, the
// bundled sample and small builder fixtures.

#include "CliJson.h"
#include "SampleFolder.h"

#include "demobuilder/DemoBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace orvalin::clitest {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs `info --json` on the file with any extra flags. A non-zero exit is recorded as a failure
// with stderr attached, but parsing still goes on, so a broken run may also fail in json::parse.
json Info(const std::string& file, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"info", "--json", file};
    args.insert(args.end(), extra.begin(), extra.end());
    const TRunResult run = RunCli(args);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    return json::parse(run.Out);
}

// get<std::string> throws on any element that is not a string, so a non-text entry fails the test
// at once.
std::vector<std::string> Texts(const json& array) {
    std::vector<std::string> texts;
    for (const json& item : array)
        texts.push_back(item.get<std::string>());
    return texts;
}

// "Type|Message|Time" per row.
std::vector<std::string> Rows(const json& array) {
    // Joining the three cells lets one HasSubstr match a type and message while leaving the time
    // open, as the DeathMsg check does.
    std::vector<std::string> rows;
    for (const json& row : array)
        rows.push_back(row["type"].get<std::string>() + "|" + row["message"].get<std::string>() + "|" +
                       row["time"].get<std::string>());
    return rows;
}

// std::stoi reads the leading digits and stops at '%', so "39% (ended early)" gives 39 and "100%"
// gives 100. A progress text that does not start with a digit throws.
int Percent(const json& info) { return std::stoi(info["progress"].get<std::string>()); }

// Every view value is a string, except the row's picture index.
void ExpectShape(const json& info) {
    // Each failing key is streamed into the message, so a wrong type names its cell.
    for (const char* key : {"name", "size", "halfLifeVersion", "networkVersion", "map", "modification",
                            "demoVersion", "duration"})
        EXPECT_TRUE(info["general"][key].is_string()) << key;
    for (const char* key : {"name", "maxclients", "game", "map", "hltv", "mapcycle"})
        EXPECT_TRUE(info["server"][key].is_string()) << key;
    // With no players the loop checks nothing, so an empty list passes.
    for (const json& player : info["players"]) {
        EXPECT_TRUE(player["id"].is_string());
        EXPECT_TRUE(player["name"].is_string());
        EXPECT_TRUE(player["details"].is_array());
    }
    for (const char* key : {"messages", "allMessages"})
        for (const json& row : info[key])
            EXPECT_TRUE(row["type"].is_string() && row["message"].is_string() && row["time"].is_string());
    for (const char* key : {"console", "filter", "errors"})
        EXPECT_TRUE(info[key].is_array()) << key;
    for (const char* key : {"name", "size", "hltv", "game", "server"})
        EXPECT_TRUE(info["row"][key].is_string()) << key;
    // The picture is 0 when a read has no error and 1 when it has one, as the recording cases
    // below check.
    EXPECT_TRUE(info["row"]["picture"].is_number_integer());
    EXPECT_TRUE(info["progress"].is_string());
}

// One expected outcome per shared recording. Map holds the maps joined by ", " when a recording
// changes map, Hltv is "Yes" or "No", and FilterEntries counts the message filter list, "All"
// included.
struct TRealCase {
    const char* File;
    const char* Map;
    const char* Modification;
    const char* Hltv;
    size_t FilterEntries;
    const char* Error; // "" for none
};

class InfoOnRecordings : public ::testing::TestWithParam<TRealCase> {};

TEST_P(InfoOnRecordings, ShowTheViews) {
    const TRealCase& c = GetParam();
    // Both name cells must equal the bare file name given in the case.
    const json info = Info(SharedDemo(c.File));
    ExpectShape(info);
    EXPECT_EQ(info["general"]["name"], c.File);
    EXPECT_EQ(info["row"]["name"], c.File);
    EXPECT_EQ(info["general"]["size"], info["row"]["size"]);
    EXPECT_EQ(info["general"]["map"], c.Map);
    EXPECT_EQ(info["general"]["modification"], c.Modification);
    EXPECT_EQ(info["server"]["hltv"], c.Hltv);
    EXPECT_EQ(info["row"]["hltv"], c.Hltv);
    EXPECT_EQ(info["row"]["game"], c.Modification);
    // Counter-Strike recordings list 16 filter entries and base-game ones list 3, which is "All"
    // plus two kinds.
    EXPECT_EQ(info["filter"].size(), c.FilterEntries);
    // A non-empty Error is detected by its first character.
    if (*c.Error) {
        std::vector<std::string> errors{c.Error};
        // A header with no usable directory: its frames are read all the same.
        if (std::string(c.Error) == "Bogus number of directory entries.")
            errors.push_back("No directory: read as an interrupted recording.");
        EXPECT_EQ(Texts(info["errors"]), errors);
        // On error the row's server cell shows "ERROR: " and the first error in place of the
        // server name.
        EXPECT_EQ(info["row"]["server"], std::string("ERROR: ") + c.Error);
        EXPECT_EQ(info["row"]["picture"], 1);
    } else {
        EXPECT_TRUE(info["errors"].empty());
        // Without errors the row's server cell mirrors the Server view's name.
        EXPECT_EQ(info["row"]["server"], info["server"]["name"]);
        EXPECT_EQ(info["row"]["picture"], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shared, InfoOnRecordings,
    ::testing::Values(
        TRealCase{"cstrike-hltv-cs_assault.dem", "cs_assault", "cstrike", "Yes", 16, ""},
        // It changes map: both, in the order played.
        TRealCase{"cstrike-de_dust2-name-change.dem", "de_dust2, cs_assault", "cstrike", "No", 16, ""},
        TRealCase{"cstrike-crossfire-weapon.dem", "crossfire", "cstrike", "No", 16, ""},
        TRealCase{"valve-c1a0-basic.dem", "c1a0", "valve", "No", 3, ""},
        TRealCase{"valve-proto40-c2a1.dem", "c2a1", "valve", "No", 3, ""},
        TRealCase{"valve-proto35-boot_camp.dem", "boot_camp", "valve", "No", 3, ""},
        TRealCase{"frame-types.dem", "c1a0", "valve", "No", 3, ""},
        TRealCase{"invalid-magic.dem", "c1a0", "valve", "No", 3, "File is not a valid demofile. Magic missing."},
        TRealCase{"invalid-directory-entry-count.dem", "c1a0", "valve", "No", 3,
                  "Bogus number of directory entries."}),
    [](const auto& info) {
        // Every character other than a letter or digit becomes '_', so
        // "cstrike-hltv-cs_assault.dem" names the test cstrike_hltv_cs_assault_dem.
        std::string name = info.param.File;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST(InfoOnRecording, AnEarlyEndShowsInErrorsTheRowAndTheProgress) {
    const json info = Info(SharedDemo("invalid-netmsg-length.dem"));
    // This line appears unchanged in the errors and in the row's server cell, with no "ERROR: "
    // prefix, unlike the header errors above.
    const std::string line =
        "Reading ended early at offset 544: copy of 16777215 bytes at offset 1021 runs past the end";
    EXPECT_EQ(Texts(info["errors"]), std::vector<std::string>{line});
    EXPECT_EQ(info["row"]["server"], line);
    EXPECT_EQ(info["row"]["picture"], 1);
    // 544 * 100 / 1406 is about 38.7, which shows as 39, so the percentage is rounded rather than
    // cut off.
    EXPECT_EQ(info["progress"], "39% (ended early)"); // 544 of 1406 bytes
}

TEST(InfoOnRecording, NameChangesShowAsHistory) {
    const json info = Info(SharedDemo("cstrike-de_dust2-name-change.dem"));
    ASSERT_FALSE(info["players"].empty());
    const json& player = info["players"][0];
    // The id is a text, "1", like every other view cell.
    EXPECT_EQ(player["id"], "1");
    // Every userinfo update appends its name when the cell differs from it; full
    // decoding reaches the updates behind the blocks' clientdata that the plain
    // reading never sees.
    EXPECT_EQ(player["name"], "Karaul0v, ahahahaha, 222ahahahaha222, 222ahahahaha222, 222ahahahaha222, "
                              "222ahahahaha222, 222ahahahaha222, 222ahahahaha555");
    // --plain gives five names against eight from full decoding. Repeated names are kept in the
    // history, so the three extra entries are repeats that only full decoding reaches.
    EXPECT_EQ(Info(SharedDemo("cstrike-de_dust2-name-change.dem"), {"--plain"})["players"][0]["name"],
              "Karaul0v, ahahahaha, 222ahahahaha222, 222ahahahaha222, 222ahahahaha555");
    // Details hold key=value lines, and this one carries the last name set.
    EXPECT_THAT(Texts(player["details"]), Contains("name=222ahahahaha555"));
    // Durations are written as HH:MM:SS.
    EXPECT_EQ(info["general"]["duration"], "00:00:54");
    // Health and Battery get no live row, but the rebuilt "All" list shows them.
    std::set<std::string> live, all;
    for (const json& row : info["messages"])
        live.insert(row["type"].get<std::string>());
    for (const json& row : info["allMessages"])
        all.insert(row["type"].get<std::string>());
    EXPECT_FALSE(live.count("Health"));
    EXPECT_TRUE(all.count("Health"));
    EXPECT_TRUE(all.count("Battery"));
    // The rebuilt list must be strictly longer, because it holds kinds the live list drops.
    EXPECT_GT(info["allMessages"].size(), info["messages"].size());
}

TEST(InfoOnRecording, HltvDemoConsole) {
    const json info = Info(SharedDemo("cstrike-hltv-cs_assault.dem"));
    // The server name comes from the recording, not from the file name.
    EXPECT_EQ(info["server"]["name"], "Counter-Strike 1.6 Server:0");
    // Console lines keep their trailing newline.
    EXPECT_THAT(Texts(info["console"]), Contains("HLTV Demo finished.\n"));
}

TEST(InfoOnRecording, PartialReadStopsEarlier) {
    const std::string file = SharedDemo("cstrike-de_dust2-name-change.dem");
    const json whole = Info(file);
    const json partial = Info(file, {"--partial"});
    // A partial read must stop strictly between nothing and the point the whole read reaches.
    EXPECT_LT(Percent(partial), Percent(whole));
    EXPECT_GT(Percent(partial), 0);
    // A partial read sees a prefix of the frames, so it can never collect more messages.
    EXPECT_LE(partial["allMessages"].size(), whole["allMessages"].size());
    EXPECT_EQ(partial["server"]["hltv"], "No"); // the read ended normally
}

using InfoOnSample = TSampleFolderTest;

TEST_F(InfoOnSample, CounterStrikeMatchFillsEveryView) {
    const json info = Info(Demo("cstrike-de_dust2.dem"));
    ExpectShape(info);
    EXPECT_EQ(info["general"]["map"], "de_dust2");
    EXPECT_EQ(info["general"]["duration"], "00:01:00");
    EXPECT_EQ(info["server"]["name"], "Orvalin Sample Server #1");
    EXPECT_EQ(info["server"]["hltv"], "Yes");
    EXPECT_EQ(info["row"]["hltv"], "Yes");
    EXPECT_EQ(info["row"]["server"], "Orvalin Sample Server #1");
    // A read that reaches the end shows a bare "100%" with no suffix.
    EXPECT_EQ(info["progress"], "100%");

    std::vector<std::string> names;
    for (const json& player : info["players"])
        names.push_back(player["name"]);
    // One player's name history is joined with ", " into a single cell.
    EXPECT_THAT(names, Contains("Bravo, Bravo_2"));

    const std::vector<std::string> console = Texts(info["console"]);
    EXPECT_THAT(console, Contains("Game paused"));
    EXPECT_THAT(console, Contains("Game unpaused"));
    EXPECT_THAT(console, Contains("Alpha killed Bravo with ak47"));
    EXPECT_THAT(Rows(info["messages"]), Contains(HasSubstr("DeathMsg|Alpha killed Bravo with ak47|")));
    // Live rows only for the eight kinds; the rebuilt list has every recorded kind.
    for (const json& row : info["messages"])
        EXPECT_THAT(row["type"].get<std::string>(), Not(::testing::AnyOf("Health", "Battery", "AmmoX", "RoundTime")));
    // The prefix "Health|" matches a row of that type whatever its message and time.
    EXPECT_THAT(Rows(info["allMessages"]), Contains(HasSubstr("Health|")));
    // The Counter-Strike filter has 16 entries, "All" included.
    EXPECT_EQ(info["filter"].size(), 16u);
}

TEST_F(InfoOnSample, BaseGameDemoListsTwoKinds) {
    const json info = Info(Demo("valve-crossfire.dem"));
    // The filter list starts with "All" and then names each kind that was recorded.
    EXPECT_EQ(Texts(info["filter"]), (std::vector<std::string>{"All", "HudText", "SayText"}));
    for (const json& row : info["allMessages"])
        EXPECT_THAT(row["type"].get<std::string>(), ::testing::AnyOf("HudText", "SayText"));
    // The live list is not empty here, because the kinds this recording has do get live rows.
    EXPECT_FALSE(info["messages"].empty());
}

TEST_F(InfoOnSample, ReadableReportHasTheSections) {
    const TRunResult run = RunCli({"info", Demo("cstrike-de_dust2.dem")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // Putting a newline in front lets the first section, at the very start of the output, match
    // "\nGeneral\n" like the others.
    const std::string out = "\n" + run.Out;
    size_t at = 0;
    for (const char* section : {"General\n", "Server\n", "Players\n", "Console\n", "Messages\n", "Errors\n"}) {
        // Each search starts from where the previous section was found, so the sections must
        // appear in this order and not merely somewhere.
        const size_t found = out.find(std::string("\n") + section, at);
        ASSERT_NE(found, std::string::npos) << section;
        at = found;
    }
    EXPECT_THAT(run.Out, HasSubstr("  Half-Life Version: "));
    EXPECT_THAT(run.Out, HasSubstr("Bravo, Bravo_2"));
    // Player detail lines are indented four spaces, and view fields two.
    EXPECT_THAT(run.Out, HasSubstr("    name=Bravo_2\n"));
}

TEST(InfoFixture, TextsKeepTheirBytes) {
    TTempFolder folder;
    demobuilder::TDemoBuilder demo;
    demo.MapName = "caf\xe9";     // Windows-1252, not UTF-8
    demo.GameDir = "CStrike";     // not lower-cased in the row
    demo.AddSegment("LOADING").Frame7(1, 2).LastInSegment();
    auto& playback = demo.AddSegment("PLAYBACK");
    playback.TrackTime = 3725.5f;
    playback.Frame7(1, 2).LastInSegment();
    ASSERT_TRUE(demo.WriteFile(folder.File("x.dem")));
    const json info = Info(folder.File("x.dem"));
    EXPECT_EQ(info["general"]["map"], "caf\xc3\xa9"); // each byte as its code point
    // The modification is lower-cased while the row's game keeps the recorded case.
    EXPECT_EQ(info["general"]["modification"], "cstrike");
    EXPECT_EQ(info["row"]["game"], "CStrike");
    // TrackTime 3725.5 seconds is 1 h, 2 min and 5.5 s, and the fraction is dropped, which gives
    // "01:02:05".
    EXPECT_EQ(info["general"]["duration"], "01:02:05");
    // With no messages recorded the filter holds only "All".
    EXPECT_EQ(Texts(info["filter"]), std::vector<std::string>{"All"});
    // No serverinfo: values that no handler set are empty.
    EXPECT_EQ(info["server"]["name"], "");
    // Empty strings, not missing keys or nulls, which ExpectShape would reject.
    EXPECT_EQ(info["server"]["maxclients"], "");
}

// The JSON keeps every byte (Latin-1); the readable outputs and the texts
// ls shows read as the window shows them (Windows-1252).
TEST(InfoFixture, ReportsShowWindows1252AndTheJsonKeepsLatin1) {
    TTempFolder folder;
    demobuilder::TDemoBuilder demo;
    demo.MapName = "\x93hi\x94";
    demo.AddSegment("LOADING").Frame7(1, 2).LastInSegment();
    demo.AddSegment("PLAYBACK").Frame7(1, 2).LastInSegment();
    // The file name itself holds a non-ASCII byte, so ls has to convert names as well as texts.
    const std::string file = folder.File("\x80.dem");
    ASSERT_TRUE(demo.WriteFile(file));
    const std::string quoted = "\xe2\x80\x9chi\xe2\x80\x9d"; // “hi”
    // In the JSON each byte becomes its Latin-1 code point, so 0x93 is written as U+0093 (C2 93).
    EXPECT_EQ(Info(file)["general"]["map"], "\xc2\x93hi\xc2\x94");
    // The readable report instead shows the map read as Windows-1252.
    EXPECT_THAT(RunCli({"info", file}).Out, HasSubstr(" " + quoted + "\n"));
    const TRunResult table = RunCli({"ls", "--details", folder.Path()});
    // The folder holds one file, so the table is two lines and the file's row is the second.
    ASSERT_EQ(table.OutLines().size(), 2u) << table.Out;
    EXPECT_THAT(table.OutLines()[1], HasSubstr("\xe2\x82\xac.dem ")); // €.dem
    EXPECT_THAT(table.OutLines()[1], HasSubstr(" " + quoted + " "));
    const std::string rows = RunCli({"ls", "--details", "--json", folder.Path()}).Out;
    EXPECT_THAT(rows, HasSubstr("\"name\":\"\xc2\x80.dem\"")); // a file name stays Latin-1 here
    EXPECT_THAT(rows, HasSubstr("\"map\":\"" + quoted + "\""));
}

TEST(InfoUsage, MissingFileIsAUsageError) {
    const TRunResult run = RunCli({"info", "/nonexistent/x.dem"});
    // A missing file gives exit code 2, nothing on stdout and a single line on stderr.
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1);
}

TEST(LsDetailsOnRecordings, RowsCarryTheCellsAndErrors) {
    TTempFolder folder;
    // A folder of links to a few recordings (the recordings are never copied).
    for (const char* name : {"cstrike-hltv-cs_assault.dem", "invalid-magic.dem", "valve-c1a0-basic.dem"})
        ASSERT_EQ(clitest::Run("/bin/ln", {"-s", SharedDemo(name), folder.File(name)}).ExitCode, 0);
    const TRunResult run = RunCli({"ls", "--details", "--json", folder.Path()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const json rows = json::parse(run.Out);
    // The indices expect the three links in alphabetical order of their names.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["hltv"], "Yes");
    EXPECT_EQ(rows[0]["map"], "cs_assault");
    EXPECT_EQ(rows[0]["server"], "Counter-Strike 1.6 Server:0");
    // A row without error carries an empty "error" string rather than leaving the key out.
    EXPECT_EQ(rows[0]["error"], "");
    EXPECT_EQ(rows[1]["error"], "File is not a valid demofile. Magic missing.");
    // The server's name only, never the error (the table shows it, as the window).
    EXPECT_EQ(rows[1]["server"], "");
    EXPECT_EQ(rows[2]["game"], "valve");
    // The player count is a JSON number here, unlike the string cells of info.
    EXPECT_EQ(rows[2]["players"], 1);
    EXPECT_EQ(rows[2]["duration"], "00:00:02");
}

} // namespace
} // namespace orvalin::clitest
