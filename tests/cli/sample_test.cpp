// The bundled sample demos, read back through orvalin-cli: every kind of
// content the views show is in them and decodes as written.

#include "CliJson.h"
#include "SampleFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace orvalin::clitest {
namespace {

using SampleDemos = TSampleFolderTest;

// The ls listing of the sample folder is read from its JSON array by each row's "name", and it
// must hold exactly these five demos in this order.
TEST_F(SampleDemos, AreListedInTheFolder) {
    const TRunResult run = RunCli({"ls", "--json", SampleFolder()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    std::vector<std::string> names;
    for (const json& row : json::parse(run.Out))
        names.push_back(row["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"cstrike-de_dust2.dem", "cstrike-de_inferno.dem",
                                               "cstrike-de_nuke.dem", "damaged-de_nuke.dem",
                                               "valve-crossfire.dem"}));
}

TEST_F(SampleDemos, TheCounterStrikeMatchHoldsEveryKindOfContent) {
    const TRunResult run = RunCli({"events", Demo("cstrike-de_dust2.dem")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const auto lines = JsonLines(run);

    // OfEvent collects the lines of one event kind; `.at(0)` throws rather than reading past an
    // empty result when the kind never appears.
    const json header = OfEvent(lines, "Header").at(0);
    EXPECT_EQ(header["mapName"], "de_dust2");
    EXPECT_EQ(header["gameDir"], "cstrike");
    const auto entries = OfEvent(lines, "DirectoryEntry");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["description"], "LOADING");
    EXPECT_EQ(entries[1]["description"], "Playback");
    EXPECT_EQ(entries[1]["trackTime"], 60);
    EXPECT_GT(OfEvent(lines, "Frame").size(), 600u);

    const json info = OfEvent(lines, "ServerInfo").at(0)["message"];
    EXPECT_EQ(info["hostName"], "Orvalin Sample Server #1");
    EXPECT_EQ(info["mapFileName"], "maps/de_dust2.bsp");

    // Engine messages are grouped by numeric id so that each id's count and order can be checked;
    // operator[] on the map creates an empty vector for an id never seen, so size() reads 0
    // instead of failing.
    std::map<int, std::vector<json>> engine;
    for (const json& line : OfEvent(lines, "ServerMessage"))
        engine[line["message"]["id"]].push_back(line["message"]);
    EXPECT_EQ(engine[50].size(), 1u);  // hltv
    ASSERT_EQ(engine[24].size(), 2u);  // setpause pair
    EXPECT_EQ(engine[24][0]["paused"], 1);
    EXPECT_EQ(engine[24][1]["paused"], 0);
    EXPECT_GE(engine[8].size(), 3u);   // console prints
    EXPECT_GE(engine[9].size(), 1u);   // stufftext
    EXPECT_GE(engine[39].size(), 15u); // the announcements

    // Every game message decodes by the Counter-Strike unit or, for the kinds
    // it does not know, generically; nothing ends a block as unknown.
    std::map<std::string, int> kinds;
    for (const json& line : OfEvent(lines, "GameMessage")) {
        const json& m = line["message"];
        ++kinds[m["msgName"]];
        // Money is the one kind expected to fall to the generic decoder; every other name must
        // come back as "cstrike", and m.dump() prints the whole message when one does not.
        const bool known = m["msgName"] != "Money";
        EXPECT_EQ(m["decoder"], known ? "cstrike" : "generic") << m.dump();
    }
    // kinds[kind] inserts 0 for a name the demo never carries, so a missing kind fails the
    // EXPECT_GT instead of throwing.
    for (const char* kind : {"TeamInfo", "ScoreInfo", "SayText", "TextMsg", "DeathMsg", "Health", "HudText",
                             "StatusText", "StatusValue", "Flashlight", "AmmoPickup", "AmmoX", "Battery",
                             "Damage", "RoundTime"})
        EXPECT_GT(kinds[kind], 0) << kind;
    EXPECT_EQ(kinds["DeathMsg"], 7);
    // A frame passes when it has no "unknown" member or has that member as null.
    for (const json& frame : OfEvent(lines, "Frame"))
        EXPECT_TRUE(!frame.contains("unknown") || frame["unknown"].is_null()) << frame.dump();

    // One player renames: two names for one user id.
    std::map<uint64_t, std::set<std::string>> names;
    // The userinfo text is backslash-separated key and value pairs, and the name is what lies
    // between "\name\" and the next backslash. For example, in `\name\Bravo\team\x` the start is
    // the find position + 6, on the B, and the substring is "Bravo".
    for (const json& line : OfEvent(lines, "UpdateUserInfo")) {
        const std::string text = line["message"]["userInfo"];
        const size_t start = text.find("\\name\\") + 6;
        names[line["message"]["userId"]].insert(text.substr(start, text.find('\\', start) - start));
    }
    EXPECT_EQ(names[13], (std::set<std::string>{"Bravo", "Bravo_2"}));
    // Names are keyed by user id, so a rename gives one key with two names; eight keys mean eight
    // user ids in the demo.
    EXPECT_EQ(names.size(), 8u);
}

// In the base-game sample, HudText and SayText go to the "valve" decoder, DeathMsg falls to the
// generic one, and no message may report "cstrike".
TEST_F(SampleDemos, TheBaseGameDemoDecodesItsTwoKinds) {
    const TRunResult run = RunCli({"events", Demo("valve-crossfire.dem")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    std::map<std::string, std::set<std::string>> decoders;
    for (const json& line : OfEvent(JsonLines(run), "GameMessage"))
        decoders[line["message"]["decoder"]].insert(line["message"]["msgName"]);
    EXPECT_EQ(decoders["valve"], (std::set<std::string>{"HudText", "SayText"}));
    EXPECT_TRUE(decoders["generic"].count("DeathMsg"));
    EXPECT_FALSE(decoders.count("cstrike"));
}

TEST_F(SampleDemos, EveryDemoReadsToItsEnd) {
    for (const char* name : {"cstrike-de_inferno.dem", "cstrike-de_nuke.dem"}) {
        const TRunResult run = RunCli({"events", Demo(name)});
        ASSERT_EQ(run.ExitCode, 0) << name << run.Err;
        EXPECT_EQ(run.Err, "") << name;
        const auto lines = JsonLines(run);
        EXPECT_EQ(OfEvent(lines, "ReadFinish").size(), 2u) << name;
        EXPECT_TRUE(OfEvent(lines, "ReadError").empty()) << name;
    }
}

// Without --keep-going the bad magic is one ReadError, yet the header still decodes with its map
// name. With --keep-going the reading reaches server info and both ReadFinish events.
TEST_F(SampleDemos, TheDamagedDemoReportsItsMagic) {
    const TRunResult run = RunCli({"events", Demo("damaged-de_nuke.dem")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const auto lines = JsonLines(run);
    const auto errors = OfEvent(lines, "ReadError");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["text"], "File is not a valid demofile. Magic missing.");
    EXPECT_EQ(OfEvent(lines, "Header").at(0)["mapName"], "de_nuke");
    // With the error passed over, the rest reads as a good demo.
    const auto kept = JsonLines(RunCli({"events", "--keep-going", Demo("damaged-de_nuke.dem")}));
    EXPECT_FALSE(OfEvent(kept, "ServerInfo").empty());
    EXPECT_EQ(OfEvent(kept, "ReadFinish").size(), 2u);
}

} // namespace
} // namespace orvalin::clitest
