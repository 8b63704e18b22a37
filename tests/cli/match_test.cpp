// The match through orvalin-cli: `kills`, the "Match" view of `info` and its
// "match" member, on the bundled sample and on the real recordings.

#include "CliJson.h"
#include "SampleFolder.h"

#include "SharedDemos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace orvalin::clitest {
namespace {

// The lines of `kills --json`, one kill each.
std::vector<json> KillLines(const TRunResult& run) {
    std::vector<json> kills;
    for (const std::string& line : run.OutLines())
        kills.push_back(json::parse(line));
    return kills;
}

class MatchOutput : public TSampleFolderTest {
protected:
    static std::string Sample() { return Demo("cstrike-de_dust2.dem"); }
};

TEST_F(MatchOutput, KillsListsEveryDeathMessageWithItsRound) {
    const TRunResult run = RunCli({"kills", "--json", Sample()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<json> kills = KillLines(run);
    ASSERT_EQ(kills.size(), 7u); // the sample's seven kills
    const json& first = kills.front();
    EXPECT_EQ(first["round"], 1);
    EXPECT_EQ(first["killer"], 2);
    EXPECT_EQ(first["victim"], 3);
    EXPECT_EQ(first["weapon"], "ak47");
    EXPECT_EQ(first["headshot"], true);
    EXPECT_TRUE(first["time"].is_number());
    for (const char* key : {"killerName", "victimName"})
        EXPECT_TRUE(first[key].is_string()) << key;

    const TRunResult table = RunCli({"kills", Sample()});
    ASSERT_EQ(table.ExitCode, 0) << table.Err;
    const std::vector<std::string> lines = table.OutLines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].substr(0, 20), "Time      Round  Kil");

    // The plain reading still lists what it decodes; both options at once are refused.
    EXPECT_EQ(RunCli({"kills", "--plain", Sample()}).ExitCode, 0);
    for (const char* verb : {"kills", "info", "events", "chat"})
        EXPECT_EQ(RunCli({verb, "--plain", "--full", Sample()}).ExitCode, 2) << verb;
    EXPECT_NE(RunCli({"kills", Folder->File("missing.dem")}).ExitCode, 0);
}

TEST_F(MatchOutput, InfoShowsTheMatchViewAndMember) {
    const TRunResult run = RunCli({"info", "--json", "--full", Sample()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const json match = json::parse(run.Out)["match"];
    for (const char* key : {"teams", "players", "rounds", "kills"})
        EXPECT_TRUE(match[key].is_array()) << key;
    ASSERT_EQ(match["rounds"].size(), 1u);
    const json& round = match["rounds"][0];
    EXPECT_EQ(round["number"], 1);
    EXPECT_EQ(round["openStart"], true);
    // The sample's round ends with the game's "#Terrorists_Win" five seconds before the demo.
    EXPECT_EQ(round["openEnd"], false);
    EXPECT_EQ(round["end"], 55);
    EXPECT_EQ(round["winner"], "TERRORIST");
    EXPECT_EQ(round["how"], "allKilled");
    EXPECT_EQ(round["kills"].size(), 7u);
    EXPECT_EQ(match["teams"], (json::array({{{"team", "TERRORIST"}, {"score", 1}}, {{"team", "CT"}, {"score", 0}}})));
    int kills = 0, killed = 0, headshots = 0;
    for (const json& player : match["players"]) {
        kills += player["kills"].get<int>();
        killed += player["killed"].get<int>();
        headshots += player["headshots"].get<int>();
        // The sample announces every score after the kill it follows; its
        // HLTV proxy, on the scoreboard by its userinfo, is never scored.
        if (player["frags"].is_null()) {
            EXPECT_EQ(player["kills"], 0) << player.dump();
        } else {
            EXPECT_EQ(player["frags"], player["kills"]) << player.dump();
        }
    }
    EXPECT_EQ(kills, 7);
    EXPECT_EQ(killed, 7);
    EXPECT_EQ(headshots, 2);

    const TRunResult text = RunCli({"info", "--full", Sample()});
    ASSERT_EQ(text.ExitCode, 0) << text.Err;
    for (const char* part :
         {"\nMatch\n  Teams\n", "  Scoreboard\n", "  Rounds\n", "  Round 1 kills\n"})
        EXPECT_NE(text.Out.find(part), std::string::npos) << part;
    EXPECT_LT(text.Out.find("\nMessages (All, rebuilt)\n"), text.Out.find("\nMatch\n"));
    EXPECT_LT(text.Out.find("\nMatch\n"), text.Out.find("\nErrors\n"));
}

TEST_F(MatchOutput, AGameWithoutRoundsListsItsKillsOutsideRounds) {
    const TRunResult run =
        RunCli({"info", "--json", "--full", Demo("valve-crossfire.dem")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const json match = json::parse(run.Out)["match"];
    EXPECT_TRUE(match["rounds"].empty());
    const TRunResult text = RunCli({"info", "--full", Demo("valve-crossfire.dem")});
    EXPECT_EQ(text.Out.find("  Rounds\n"), std::string::npos);
    EXPECT_NE(text.Out.find("\nMatch\n  Teams\n"), std::string::npos);
}

// The real Counter-Strike recordings: every frags and deaths count is the
// last ScoreInfo the demo carries for that player, and the kills are the
// DeathMsg messages.
TEST(MatchOnRealRecordings, ScoresAreTheLastAnnouncedAndKillsTheDeathMessages) {
    for (const char* name : {"cstrike-crossfire-weapon.dem", "cstrike-de_dust2-name-change.dem",
                             "cstrike-hltv-cs_assault.dem"}) {
        SCOPED_TRACE(name);
        const std::string file = SharedDemo(name);
        if (!std::filesystem::exists(file))
            GTEST_SKIP() << "shared demos not present";
        const TRunResult events = RunCli({"events", "--full", file});
        ASSERT_EQ(events.ExitCode, 0) << events.Err;
        std::map<int, std::pair<int, int>> lastScore;
        size_t deathMessages = 0;
        for (const json& line : OfEvent(JsonLines(events), "GameMessage")) {
            const json& m = line["message"];
            if (m["msgName"] == "ScoreInfo")
                lastScore[m["index"]] = {m["frags"], m["deaths"]};
            deathMessages += m["msgName"] == "DeathMsg";
        }
        ASSERT_FALSE(lastScore.empty());

        const TRunResult info = RunCli({"info", "--json", "--full", file});
        ASSERT_EQ(info.ExitCode, 0) << info.Err;
        const json match = json::parse(info.Out)["match"];
        std::map<int, json> lastRow; // the slot's latest player
        for (const json& player : match["players"])
            lastRow[player["index"]] = player;
        for (const auto& [index, score] : lastScore) {
            SCOPED_TRACE(index);
            ASSERT_TRUE(lastRow.count(index));
            EXPECT_EQ(lastRow[index]["frags"], score.first);
            EXPECT_EQ(lastRow[index]["deaths"], score.second);
        }
        const TRunResult kills = RunCli({"kills", "--json", file});
        ASSERT_EQ(kills.ExitCode, 0) << kills.Err;
        EXPECT_EQ(KillLines(kills).size(), deathMessages);
    }
}

// cstrike-de_dust2-name-change.dem, read message by message: no round-end
// text or radio sound (its TextMsg lines are #Game_connected twice,
// #Game_join_ct and #Game_scoring; its one SendAudio is the round going live,
// %!MRAD_MOVEOUT), and a second serverinfo at the map change. So: one round
// begun before the demo, going on from the "LOADING" segment's clock (24.8 s)
// to the "Playback" one's (0.05 s), left open at the map change; then round 2
// on the new map, still running when the demo ends.
TEST(MatchOnRealRecordings, TheRoundsOfTheDust2Recording) {
    const std::string file = SharedDemo("cstrike-de_dust2-name-change.dem");
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "shared demos not present";
    const TRunResult info = RunCli({"info", "--json", "--full", file});
    ASSERT_EQ(info.ExitCode, 0) << info.Err;
    const json rounds = json::parse(info.Out)["match"]["rounds"];
    ASSERT_EQ(rounds.size(), 2u);
    for (size_t i = 0; i < rounds.size(); ++i) {
        const json& round = rounds[i];
        EXPECT_EQ(round["number"], i + 1);
        EXPECT_EQ(round["openStart"], true);
        EXPECT_EQ(round["openEnd"], true);
        EXPECT_TRUE(round["winner"].is_null());
        EXPECT_TRUE(round["kills"].empty());
        EXPECT_LE(round["start"].get<double>(), round["end"].get<double>());
    }
    EXPECT_NEAR(rounds[0]["start"].get<double>(), 0.05, 0.01);
    EXPECT_NEAR(rounds[1]["start"].get<double>(), 28.933, 0.001);
    const json teams = json::parse(info.Out)["match"]["teams"];
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[0], (json{{"team", "TERRORIST"}, {"score", 0}}));
    EXPECT_EQ(teams[1], (json{{"team", "CT"}, {"score", 0}}));
}

// Every real recording, a new one too: read to its end (those made to fail
// aside), a scoreboard with a row for each player of the Players view, and
// rounds in order, none ending before it starts.
TEST(MatchOnRealRecordings, EveryRecordingHasItsPlayersAndRoundsInOrder) {
    const std::vector<std::string> files = test::SharedDemoFiles();
    if (files.empty())
        GTEST_SKIP() << "shared demos not present";
    for (const std::string& file : files) {
        const std::string name = std::filesystem::path(file).filename().string();
        if (name.starts_with("invalid-"))
            continue; // made to fail
        SCOPED_TRACE(name);
        const TRunResult info = RunCli({"info", "--json", "--full", file});
        ASSERT_EQ(info.ExitCode, 0) << info.Err;
        EXPECT_EQ(info.Err, "");
        const json view = json::parse(info.Out);
        EXPECT_EQ(view["progress"].get<std::string>().find("ended early"), std::string::npos);
        const json& match = view["match"];
        size_t named = 0;
        for (const json& player : view["players"])
            named += player["name"] != "";
        EXPECT_GE(match["players"].size(), named);
        int number = 0;
        for (const json& round : match["rounds"]) {
            if (round["number"] != 1) {
                EXPECT_EQ(round["number"], number + 1);
            }
            number = round["number"];
            EXPECT_LE(round["start"].get<double>(), round["end"].get<double>());
        }
    }
}

} // namespace
} // namespace orvalin::clitest
