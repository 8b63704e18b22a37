// orvalin-cli index and search over real recordings in two folders.

#include "CliJson.h"
#include "CliRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <stdlib.h>

namespace orvalin::clitest {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class LibraryCliTest : public ::testing::Test {
protected:
    TTempFolder Temp;
    std::string FolderA = Temp.File("a");
    std::string FolderB = Temp.File("b");

    void SetUp() override {
        ::setenv("XDG_DATA_HOME", Temp.File("data").c_str(), 1); // a library of this test's own
        fs::create_directories(FolderA);
        fs::create_directories(FolderB + "/deeper");
        fs::copy_file(SharedDemo("cstrike-de_dust2-name-change.dem"), FolderA + "/match.dem");
        fs::copy_file(SharedDemo("cstrike-de_dust2-name-change.dem"), FolderB + "/deeper/again.dem");
        fs::copy_file(SharedDemo("cstrike-hltv-cs_assault.dem"), FolderB + "/hltv.dem");
    }
};

TEST_F(LibraryCliTest, IndexesFoldersAndFindsAPlayerByNameAndSteamId) {
    const TRunResult index = RunCli({"index", FolderA, FolderB, "--jobs", "2"});
    EXPECT_EQ(index.ExitCode, 0) << index.Err;
    EXPECT_EQ(index.Out, "3 demos: 3 read, 0 already known, 0 failed\n");
    EXPECT_EQ(RunCli({"index"}).Out, "3 demos: 0 read, 3 already known, 0 failed\n"); // the library's folders

    const TRunResult byName = RunCli({"search", "player:karaul0v"});
    ASSERT_EQ(byName.ExitCode, 0) << byName.Err;
    const std::vector<std::string> lines = byName.OutLines();
    ASSERT_EQ(lines.size(), 3u) << byName.Out;
    EXPECT_EQ(lines[0].rfind("Name ", 0), 0u);
    EXPECT_NE(lines[1].find("match.dem"), std::string::npos); // in order of path
    EXPECT_NE(lines[2].find("again.dem"), std::string::npos);
    EXPECT_NE(lines[2].find(FolderB + "/deeper"), std::string::npos);

    const TRunResult bySteamId = RunCli({"search", "76561198053761909", "--json"});
    ASSERT_EQ(bySteamId.ExitCode, 0) << bySteamId.Err;
    const nlohmann::json rows = nlohmann::json::parse(bySteamId.Out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["path"], FolderA + "/match.dem");
    EXPECT_EQ(rows[0]["folder"], FolderA);
    EXPECT_EQ(rows[0]["map"], "de_dust2, cs_assault"); // it changes map
    EXPECT_EQ(rows[0]["game"], "cstrike");
    EXPECT_EQ(rows[0]["endedEarly"], false);

    EXPECT_EQ(RunCli({"search", "map:cs_assault", "server:1.6"}).OutLines().size(), 2u);
    EXPECT_EQ(RunCli({"search", "--json", "nobody"}).Out, "[]\n");
}

// A reading that ended early keeps the server's name in "server" and its
// failure in "endReason"; the failure is no server name to search for.
TEST_F(LibraryCliTest, AReadingThatEndedEarlyKeepsTheServersName) {
    const std::string broken = FolderA + "/broken.dem";
    fs::copy_file(SharedDemo("cstrike-de_dust2-name-change.dem"), broken);
    {
        std::fstream file(broken, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(40965); // the first frame of "Playback": a type that does not exist
        file.put(10);
    }
    ASSERT_EQ(RunCli({"index", FolderA}).ExitCode, 0);
    const TRunResult found = RunCli({"search", "--json", "map:de_dust2"});
    ASSERT_EQ(found.ExitCode, 0) << found.Err;
    const nlohmann::json rows = nlohmann::json::parse(found.Out);
    ASSERT_EQ(rows.size(), 2u) << found.Out;
    EXPECT_EQ(rows[0]["path"], broken);
    EXPECT_EQ(rows[0]["server"], "Counter-Strike");
    EXPECT_EQ(rows[0]["endedEarly"], true);
    EXPECT_EQ(rows[0]["endReason"], "frame of unknown type 10 at offset 40965");
    EXPECT_EQ(RunCli({"search", "--json", "server:unknown"}).Out, "[]\n");
}

// A file name that is no UTF-8 shows as the window shows it, and its path
// still opens the file.
TEST_F(LibraryCliTest, AWindows1252NameShowsAsTheWindowShowsItAndItsPathOpensTheFile) {
    const std::string folder = Temp.File("names");
    fs::create_directories(folder);
    fs::create_symlink(SharedDemo("cstrike-hltv-cs_assault.dem"), folder + "/\x93hi\x94.dem");
    ASSERT_EQ(RunCli({"index", folder}).ExitCode, 0);
    const TRunResult json = RunCli({"search", "--json", "map:cs_assault"});
    ASSERT_EQ(json.ExitCode, 0) << json.Err;
    EXPECT_THAT(json.Out, HasSubstr("\"name\":\"\xe2\x80\x9chi\xe2\x80\x9d.dem\""));
    EXPECT_THAT(json.Out, HasSubstr("/names/\\udc93hi\\udc94.dem\""));
    EXPECT_THAT(RunCli({"search", "map:cs_assault"}).Out, HasSubstr("\xe2\x80\x9chi\xe2\x80\x9d.dem  "));
}

TEST_F(LibraryCliTest, LimitPrintsTheFirstDemosAndSaysHowManyMatch) {
    ASSERT_EQ(RunCli({"index", FolderA, FolderB}).ExitCode, 0);
    const TRunResult first = RunCli({"search", "karaul0v", "--json", "--limit", "1"});
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    const nlohmann::json rows = nlohmann::json::parse(first.Out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["path"], FolderA + "/match.dem"); // the first by path
    EXPECT_EQ(first.Err, "orvalin-cli: the first 1 of 2 demos found\n");
    // A limit that cuts nothing prints what the search without it prints, and says nothing more.
    const TRunResult all = RunCli({"search", "karaul0v", "--limit", "2"});
    EXPECT_EQ(all.Out, RunCli({"search", "karaul0v"}).Out);
    EXPECT_EQ(all.Err, "");
    EXPECT_EQ(RunCli({"search", "karaul0v", "--json", "--limit", "0"}).Out, "[]\n");
    for (const char* bad : {"-1", "x", "1.5"})
        EXPECT_EQ(RunCli({"search", "karaul0v", "--limit", bad}).ExitCode, 2) << bad;
}

std::vector<std::string> FoundPaths(const TRunResult& search) {
    std::vector<std::string> paths;
    for (const nlohmann::json& row : nlohmann::json::parse(search.Out))
        paths.push_back(row["path"]);
    return paths;
}

// Deleted, renamed and moved outside the program: search no more prints a demo
// whose file is gone, and index removes the entries gone from its folders.
TEST_F(LibraryCliTest, DemosThatAreGoneAreNotFoundAndIndexRemovesThem) {
    ASSERT_EQ(RunCli({"index", FolderA, FolderB}).ExitCode, 0);
    fs::remove(FolderA + "/match.dem");
    const TRunResult found = RunCli({"search", "--json", "karaul0v"});
    EXPECT_EQ(found.ExitCode, 0) << found.Err;
    EXPECT_EQ(FoundPaths(found), std::vector<std::string>{FolderB + "/deeper/again.dem"});
    EXPECT_EQ(found.Err, "");

    fs::rename(FolderB + "/hltv.dem", FolderB + "/renamed.dem");
    fs::rename(FolderB + "/deeper", FolderB + "/moved");
    const TRunResult index = RunCli({"index"});
    EXPECT_EQ(index.ExitCode, 0) << index.Err;
    EXPECT_EQ(index.Out,
              "2 demos: 2 read, 0 already known, 0 failed\n"); // the summary line stays as it was
    EXPECT_EQ(index.Err, "orvalin-cli: 2 demos that are gone were removed from the library\n");
    EXPECT_EQ(FoundPaths(RunCli({"search", "--json", "server:1.6"})), // the HLTV recording's server
              std::vector<std::string>{FolderB + "/renamed.dem"});
    EXPECT_EQ(FoundPaths(RunCli({"search", "--json", "karaul0v"})),
              std::vector<std::string>{FolderB + "/moved/again.dem"});
    EXPECT_EQ(RunCli({"index"}).Err, "");
}

TEST_F(LibraryCliTest, TwoIndexingsAtOnceBothSucceed) {
    auto first = std::async(std::launch::async, [&] { return RunCli({"index", FolderA, FolderB}); });
    const TRunResult second = RunCli({"index", FolderB, FolderA});
    const TRunResult one = first.get();
    EXPECT_EQ(one.ExitCode, 0) << one.Err;
    EXPECT_EQ(second.ExitCode, 0) << second.Err;
    EXPECT_EQ(RunCli({"search", "--json", "karaul0v"}).Out.find("match.dem") != std::string::npos, true);
}

TEST_F(LibraryCliTest, InfoRemembersAFullReading) {
    EXPECT_EQ(RunCli({"info", "--plain", FolderB + "/hltv.dem"}).ExitCode, 0);
    EXPECT_EQ(RunCli({"search", "--json", "map:cs_assault"}).Out, "[]\n"); // a plain reading has no chat to keep
    EXPECT_EQ(RunCli({"info", FolderB + "/hltv.dem"}).ExitCode, 0);
    EXPECT_NE(RunCli({"search", "--json", "map:cs_assault"}).Out.find("hltv.dem"), std::string::npos);
}

TEST_F(LibraryCliTest, RefusesWhatItCannotDo) {
    const TRunResult nothing = RunCli({"search", "--", "*"});
    EXPECT_EQ(nothing.ExitCode, 2);
    EXPECT_NE(nothing.Err.find("nothing to search for"), std::string::npos);
    const TRunResult noFolders = RunCli({"index"});
    EXPECT_EQ(noFolders.ExitCode, 2);
    EXPECT_NE(noFolders.Err.find("the library has no folders"), std::string::npos);
    EXPECT_EQ(RunCli({"index", Temp.File("missing")}).ExitCode, 2);
}

} // namespace
} // namespace orvalin::clitest
