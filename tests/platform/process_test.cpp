// Starting programs: arguments and working folder as given, waiting that keeps
// the caller's pump running, detached starts that return at once, and start
// failures reported with the system's text.
#include "FakeGame.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace orvalin;
using namespace orvalin::testsupport;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Resolves symbolic links and dot parts, so comparisons do not depend on how the temporary path is
// spelled.
std::string Canonical(const fs::path& path) { return fs::canonical(path).string(); }

// The expected message is the standard text for the error code, so the test follows the platform's
// wording.
std::string SystemText(std::errc code) { return std::make_error_code(code).message(); }

} // namespace

TEST(Process, PassesArgumentsAndWorkingFolderAsGiven) {
    TTempFolder temp("process");
    const TFakeGame game(temp.Path() / "Half Life" / "hl.sh", temp.Path() / "record.txt");
    fs::create_directories(temp.Path() / "work dir");
    TProcessStart start;
    start.Program = game.Script().string();
    // An argument with a space and an empty argument must each arrive as one unchanged argument.
    // The working folder also carries a trailing slash.
    start.Arguments = {"-game", "cstrike", "two words", "", "+playdemo"};
    start.WorkingFolder = (temp.Path() / "work dir").string() + "/";

    TProcess process;
    std::string error;
    ASSERT_TRUE(process.Start(start, error)) << error;
    // Without a pump, WaitFor only blocks until the program ends.
    process.WaitFor(nullptr);
    EXPECT_EQ(process.ExitCode(), 0);
    EXPECT_EQ(game.WorkingFolder(), Canonical(temp.Path() / "work dir"));
    EXPECT_EQ(game.Arguments(), start.Arguments);
}

TEST(Process, WaitingKeepsThePumpRunningUntilTheEnd) {
    TTempFolder temp("process");
    const TFakeGame game(temp.Path() / "hl.sh", temp.Path() / "record.txt", 0.3, 7);
    TProcess process;
    std::string error;
    ASSERT_TRUE(process.Start({game.Script().string(), {}, "", ""}, error)) << error;
    // Right after Start the program is still running and has not written its record yet.
    EXPECT_TRUE(process.Running()); // polling does not wait for the end
    EXPECT_FALSE(game.Recorded());
    int pumped = 0;
    // The pump is called every 5 ms while the program runs. More than five calls shows it kept
    // running through the wait, and the exit code 7 set up for the game comes back afterwards.
    process.WaitFor([&] { ++pumped; }, 5ms);
    EXPECT_TRUE(game.Recorded());
    EXPECT_GT(pumped, 5);
    EXPECT_FALSE(process.Running());
    EXPECT_EQ(process.ExitCode(), 7);
}

TEST(Process, DetachedStartReturnsWhileTheProgramRuns) {
    TTempFolder temp("process");
    const TFakeGame game(temp.Path() / "hl.sh", temp.Path() / "record.txt", 0.5);
    fs::create_directories(temp.Path() / "game");
    std::string error;
    ASSERT_TRUE(StartDetached({game.Script().string(), {"-x"}, (temp.Path() / "game").string(), ""},
                              error))
        << error;
    // No record yet proves StartDetached returned before the program did its work.
    EXPECT_FALSE(game.Recorded());
    // Waits up to 10 seconds for the detached program to write its record.
    ASSERT_TRUE(game.WaitForRecord(10s));
    EXPECT_EQ(game.WorkingFolder(), Canonical(temp.Path() / "game"));
    EXPECT_EQ(game.Arguments(), std::vector<std::string>{"-x"});
}

struct TFailureCase {
    const char* Name;
    // Given a folder with an executable "hl.sh", a plain file "plain.txt":
    // the start to attempt.
    TProcessStart (*Start)(const fs::path& folder);
    std::errc Expected;
};

class ProcessFailures : public ::testing::TestWithParam<TFailureCase> {};

TEST_P(ProcessFailures, AreReportedWithTheSystemText) {
    TTempFolder temp("process");
    const TFakeGame game(temp.Path() / "hl.sh", temp.Path() / "record.txt");
    temp.Write("plain.txt", "not a program\n");
    const TProcessStart start = GetParam().Start(temp.Path());
    // The waited and the detached start must fail alike, with the same system text.
    for (bool detached : {false, true}) {
        std::string error;
        bool started = false;
        if (detached) {
            started = StartDetached(start, error);
        } else {
            TProcess process;
            started = process.Start(start, error);
            // A failed Start leaves the process not running.
            EXPECT_FALSE(process.Running());
        }
        EXPECT_FALSE(started) << (detached ? "detached" : "waited");
        EXPECT_EQ(error, SystemText(GetParam().Expected)) << (detached ? "detached" : "waited");
    }
    // In no case did the script run.
    EXPECT_FALSE(game.Recorded());
}

INSTANTIATE_TEST_SUITE_P(
    Process, ProcessFailures,
    ::testing::Values(
        TFailureCase{"MissingProgram",
                     [](const fs::path& f) {
                         return TProcessStart{(f / "missing").string(), {}, "", ""};
                     },
                     std::errc::no_such_file_or_directory},
        TFailureCase{"NotExecutable",
                     [](const fs::path& f) {
                         return TProcessStart{(f / "plain.txt").string(), {}, "", ""};
                     },
                     std::errc::permission_denied},
        TFailureCase{"MissingWorkingFolder",
                     [](const fs::path& f) {
                         return TProcessStart{(f / "hl.sh").string(), {}, (f / "gone").string(), ""};
                     },
                     std::errc::no_such_file_or_directory},
        TFailureCase{"EmptyProgram",
                     [](const fs::path&) { return TProcessStart{"", {}, "", ""}; },
                     std::errc::no_such_file_or_directory}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Process, ARelativeProgramIsTakenFromTheCallersFolder) {
    TTempFolder temp("process");
    const TFakeGame game(temp.Path() / "bin" / "hl.sh", temp.Path() / "record.txt");
    fs::create_directories(temp.Path() / "game");
    const fs::path before = fs::current_path();
    // The relative program is resolved against the caller's current folder, not against the
    // working folder passed in the start.
    fs::current_path(temp.Path());
    TProcess process;
    std::string error;
    const bool started = process.Start({"bin/hl.sh", {}, (temp.Path() / "game").string(), ""}, error);
    // The old folder is restored before the assertion, because a failing ASSERT returns at once
    // and would leave the test process in the temporary folder.
    fs::current_path(before);
    ASSERT_TRUE(started) << error;
    process.WaitFor(nullptr);
    EXPECT_EQ(game.WorkingFolder(), Canonical(temp.Path() / "game"));
}
