// orvalin-cli repair: a copy of a recording the game did not finish, readable
// as a complete demo; what is no interrupted recording is refused.

#include "CliJson.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace orvalin::clitest {
namespace {

// valve-c1a0-basic.dem as a crash leaves it: directory offset 0, no
// directory, the file cut inside its last frames.
std::string CrashedCopy(const TTempFolder& folder) {
    std::ifstream in(SharedDemo("valve-c1a0-basic.dem"), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    bytes.resize(190000);
    bytes.replace(540, 4, 4, '\0');
    const std::string path = folder.File("crashed.dem");
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(Repair, WritesACopyThatReadsBackComplete) {
    if (!std::filesystem::exists(SharedDemo("valve-c1a0-basic.dem")))
        GTEST_SKIP() << "shared demos not present";
    TTempFolder folder;
    const std::string crashed = CrashedCopy(folder);
    const TRunResult run = RunCli({"repair", crashed});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string copy = folder.File("crashed_repaired.dem");
    EXPECT_EQ(run.Out.rfind(copy + ": ", 0), 0u) << run.Out;
    EXPECT_NE(run.Out.find(" in 2 segments, duration 00:00:02\n"), std::string::npos) << run.Out;
    EXPECT_EQ(std::filesystem::file_size(crashed), 190000u);

    const TRunResult info = RunCli({"info", "--json", copy});
    const json views = json::parse(info.Out);
    EXPECT_TRUE(views["errors"].empty()) << info.Out;
    EXPECT_EQ(views["progress"], "100%");
    EXPECT_EQ(views["general"]["duration"], "00:00:02");

    // Once there, the copy is replaced only when asked to.
    EXPECT_EQ(RunCli({"repair", crashed}).ExitCode, 1);
    EXPECT_EQ(RunCli({"repair", crashed, "--force"}).ExitCode, 0);
    const std::string other = folder.File("other.dem");
    EXPECT_EQ(RunCli({"repair", crashed, "-o", other}).ExitCode, 0);
    EXPECT_EQ(std::filesystem::file_size(other), std::filesystem::file_size(copy));
}

TEST(Repair, RefusesACompleteRecording) {
    TTempFolder folder;
    const TRunResult run = RunCli({"repair", SharedDemo("frame-types.dem"), "-o", folder.File("x.dem")});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("not an interrupted recording"), std::string::npos) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(folder.File("x.dem")));
}

} // namespace
} // namespace orvalin::clitest
