// orvalin-cli ls --details --jobs: the number of demos read at once changes
// nothing in what is printed.

#include "CliRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvalin::clitest {
namespace {

namespace fs = std::filesystem;

// Runs without --jobs as the baseline, then with 1, 3 and 16 workers. 16 is more workers than
// there are files.
TEST(CliLsJobs, SameRowsWithOneWorkerAndWithMany) {
    TTempFolder folder;
    for (const char* name : {"cstrike-hltv-cs_assault.dem", "valve-c1a0-basic.dem", "invalid-magic.dem",
                             "frame-types.dem", "cstrike-crossfire-weapon.dem"})
        fs::copy_file(SharedDemo(name), folder.File(name));
    const TRunResult all = RunCli({"ls", folder.Path(), "--details", "--json"});
    ASSERT_EQ(all.ExitCode, 0) << all.Err;
    for (const char* jobs : {"1", "3", "16"}) {
        const TRunResult run = RunCli({"ls", folder.Path(), "--details", "--json", "--jobs", jobs});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        // The output must match byte for byte, so row order cannot depend on which worker finishes
        // first.
        EXPECT_EQ(run.Out, all.Out) << "--jobs " << jobs;
    }
}

TEST(CliLsJobs, CountOutsideItsRangeIsAUsageError) {
    TTempFolder folder;
    // 0 and 257 lie just outside the accepted range and "many" is no number, and each must give
    // exit code 2 with nothing on stdout.
    for (const char* jobs : {"0", "-1", "257", "many"}) {
        const TRunResult run = RunCli({"ls", folder.Path(), "--details", "--jobs", jobs});
        EXPECT_EQ(run.ExitCode, 2) << "--jobs " << jobs;
        EXPECT_EQ(run.Out, "");
    }
}

} // namespace
} // namespace orvalin::clitest
