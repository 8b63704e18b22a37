// orvalin-cli positions: the JSON Lines of the builder recording with known
// places (every sample, --rate, --kills), the real recordings, and the
// recordings that hold no places or end early.
#include "CliJson.h"
#include "ReplayFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

namespace orvalin::clitest {
namespace {

using ::testing::HasSubstr;

// Every line of stdout as one JSON object.
std::vector<json> Lines(const TRunResult& run) {
    std::vector<json> lines;
    for (const std::string& line : run.OutLines())
        lines.push_back(json::parse(line));
    return lines;
}

std::string WriteReplayDemo(const TTempFolder& folder) {
    const std::string path = folder.File("replay.dem");
    EXPECT_TRUE(testsupport::ReplayDemo().WriteFile(path));
    return path;
}

TEST(Positions, EverySampleOfTheBuilderRecordingInTimeOrder) {
    TTempFolder folder;
    const TRunResult run = RunCli({"positions", WriteReplayDemo(folder)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const std::vector<json> lines = Lines(run);
    // Ann's three, Bob's four, Cid's two: at 1.00 by slot, then 1.10, 2.00, 4.00.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], json::parse(R"({"type":"sample","time":1,"slot":0,"name":"Ann","team":"CT","x":100,"y":200,)"
                                    R"("z":-50,"yaw":90,"alive":true,"seen":true,"recorder":true})"));
    EXPECT_EQ(lines[1]["name"], "Bob");
    EXPECT_EQ(lines[1]["x"], -300);
    EXPECT_EQ(lines[1]["team"], "TERRORIST");
    EXPECT_EQ(lines[2]["name"], "Cid");
    EXPECT_EQ(lines[5]["name"], "Cid");
    EXPECT_EQ(lines[5]["seen"], false);
    EXPECT_EQ(lines[7]["name"], "Bob");
    EXPECT_EQ(lines[7]["alive"], false);
    EXPECT_EQ(lines[7]["x"], -200);
    EXPECT_EQ(lines[8]["alive"], true);
    EXPECT_EQ(lines[8]["x"], 800);
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_LE(lines[i - 1]["time"].get<double>(), lines[i]["time"].get<double>());
}

TEST(Positions, KillsComeAmongTheSamplesWithBothPlaces) {
    TTempFolder folder;
    const TRunResult run = RunCli({"positions", "--kills", WriteReplayDemo(folder)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<json> lines = Lines(run);
    ASSERT_EQ(lines.size(), 10u);
    const json& kill = lines[8];
    EXPECT_EQ(kill, json::parse(R"({"type":"kill","time":2,)"
                                R"("killer":{"slot":0,"name":"Ann","team":"CT","x":120,"y":200,"z":-50},)"
                                R"("victim":{"slot":1,"name":"Bob","team":"TERRORIST","x":-200,"y":400,"z":10},)"
                                R"("weapon":"ak47","headshot":true})"));
}

// --rate thins each player's samples; a change of life, team or sight stays.
TEST(Positions, RateKeepsTheChangesAndRejectsWhatIsOutOfRange) {
    TTempFolder folder;
    const std::string demo = WriteReplayDemo(folder);
    const TRunResult run = RunCli({"positions", "--rate", "1", demo});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    std::vector<std::pair<std::string, double>> kept;
    for (const json& line : Lines(run))
        kept.emplace_back(line["name"].get<std::string>(), line["time"].get<double>());
    // Ann: 1.00, 2.00 (1.10 is within a second); Bob: 1.00, 2.00 (his death),
    // 4.00 (back); Cid: 1.00, 1.10 (lost from view).
    EXPECT_EQ(kept.size(), 7u);
    for (const char* bad : {"0", "21", "fast"}) {
        const TRunResult refused = RunCli({"positions", "--rate", bad, demo});
        EXPECT_EQ(refused.ExitCode, 2) << bad;
    }
}

TEST(Positions, NoPlacesOrAnEarlyEndAreSaidOnStandardError) {
    TTempFolder folder;
    // Recorded through HLTV with no player but the proxy: no entity places, no view.
    const TRunResult none = RunCli({"positions", SharedDemo("cstrike-hltv-cs_assault.dem")});
    EXPECT_EQ(none.ExitCode, 0);
    EXPECT_EQ(none.Out, "");
    EXPECT_THAT(none.Err, HasSubstr("the recording holds no player positions"));
    const TRunResult notDemo = RunCli({"positions", SharedDemo("invalid-magic.dem")});
    EXPECT_EQ(notDemo.Out, "");
    EXPECT_THAT(notDemo.Err, HasSubstr("File is not a valid demofile. Magic missing."));

    // A frame of no known type after the death: the reading ends there.
    demobuilder::TDemoBuilder mutated = testsupport::ReplayDemo();
    auto& frames = mutated.Segments.back().Frames;
    frames.insert(frames.begin() + 4, demobuilder::TFrameSpec{200, 2.5f, 99, false, {}}); // after 2.00
    const std::string cut = folder.File("mutated.dem");
    ASSERT_TRUE(mutated.WriteFile(cut));
    const TRunResult early = RunCli({"positions", cut});
    EXPECT_EQ(early.ExitCode, 0);
    EXPECT_THAT(early.Err, HasSubstr("reading ended early"));
    EXPECT_THAT(early.Err, HasSubstr("frame of unknown type 200"));
    const std::vector<json> lines = Lines(early);
    ASSERT_EQ(lines.size(), 8u); // all but what comes after the frame
    EXPECT_EQ(lines.back()["alive"], false);
}

// The recording made on a full server: every player it shows moving.
TEST(Positions, RealRecordingShowsItsPlayers) {
    const TRunResult run = RunCli({"positions", "--kills", SharedDemo("cstrike-de_dust2-loading-end-frames.dem")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    std::set<int> slots;
    size_t kills = 0;
    for (const json& line : Lines(run)) {
        if (line["type"] == "kill") {
            ++kills;
            continue;
        }
        slots.insert(line["slot"].get<int>());
        EXPECT_LE(std::abs(line["x"].get<int>()), 8192);
        EXPECT_LE(std::abs(line["y"].get<int>()), 8192);
    }
    EXPECT_EQ(slots.size(), 9u);
    EXPECT_EQ(kills, 11u);
}

} // namespace
} // namespace orvalin::clitest
