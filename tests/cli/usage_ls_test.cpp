// orvalin-cli's usage errors, exit codes and the ls listing.

#include "CliJson.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvalin::clitest {
namespace {

namespace fs = std::filesystem;

// Counts newline characters, so a one-line message ending in '\n' gives 1 and text without a final
// newline gives 0.
size_t LineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// --version prints exactly one line. The top-level --help names the verbs, a verb's --help lists
// that verb's options such as --max-frames, and all three exit with 0.
TEST(CliUsage, HelpAndVersion) {
    const TRunResult version = RunCli({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out, "orvalin-cli 0.6.0\n");
    const TRunResult help = RunCli({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Out.find("events"), std::string::npos);
    EXPECT_NE(help.Out.find("ls"), std::string::npos);
    const TRunResult eventsHelp = RunCli({"events", "--help"});
    EXPECT_EQ(eventsHelp.ExitCode, 0);
    EXPECT_NE(eventsHelp.Out.find("--max-frames"), std::string::npos);
}

// Each parameter is a whole argument list handed to RunCli as is.
class CliUsageError : public testing::TestWithParam<std::vector<std::string>> {};

// Every usage error leaves stdout empty and writes one line to stderr. rfind(prefix, 0) can only
// match at position 0, so it is a starts-with test for "orvalin-cli: ".
TEST_P(CliUsageError, IsOneLineOnStderrAndExitCode2) {
    const TRunResult run = RunCli(GetParam());
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(LineCount(run.Err), 1u) << run.Err;
    EXPECT_EQ(run.Err.rfind("orvalin-cli: ", 0), 0u) << run.Err;
}

// The cases are no arguments at all, an unknown option, an unknown verb, a verb with no file, an
// unknown verb option, a non-numeric and a negative --max-frames, ls with no folder, and an
// unknown --sort key.
INSTANTIATE_TEST_SUITE_P(Arguments, CliUsageError,
                         testing::Values(std::vector<std::string>{},
                                         std::vector<std::string>{"--bogus"},
                                         std::vector<std::string>{"frobnicate"},
                                         std::vector<std::string>{"events"},
                                         std::vector<std::string>{"events", "--bogus", "x.dem"},
                                         std::vector<std::string>{"events", "--max-frames", "many", "x.dem"},
                                         std::vector<std::string>{"events", "--max-frames", "-1", "x.dem"},
                                         std::vector<std::string>{"ls"},
                                         std::vector<std::string>{"ls", "--sort", "colour", "."}));

// A missing path, or a path of the wrong kind for the verb (a folder for events, a file for ls),
// gives exit code 2 and names that path in the single stderr line. file.dem is written before each
// run, so it exists when the last case passes it to ls.
TEST(CliUsage, AMissingFileOrFolderIsAUsageError) {
    TTempFolder folder;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"events", folder.File("missing.dem")},
          std::vector<std::string>{"events", folder.Path()}, // a folder is no demo file
          std::vector<std::string>{"ls", folder.File("nowhere")},
          std::vector<std::string>{"ls", folder.File("file.dem")}}) {
        std::ofstream(folder.File("file.dem")) << "x";
        const TRunResult run = RunCli(args);
        EXPECT_EQ(run.ExitCode, 2) << args[1];
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(LineCount(run.Err), 1u) << run.Err;
        EXPECT_NE(run.Err.find(args[1]), std::string::npos) << run.Err;
    }
}

TEST(CliUsage, AFileThatCannotBeOpenedExitsWith1) {
    // A socket exists but opens for nobody, not even for root.
    TTempFolder folder;
    const std::string socketPath = folder.File("socket.dem");
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a fixed-size array; requiring the size to be strictly less keeps the path and
    // its terminating NUL inside it for the strcpy.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    // The CLI runs while the socket is still bound, so the path is present as a socket. Unlike a
    // usage error, a path that exists but cannot be opened exits with 1 and the exact "Cannot open
    // file" line.
    const TRunResult run = RunCli({"events", socketPath});
    ::close(socket);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "orvalin-cli: Cannot open file " + socketPath + "\n");
}

// A FIFO named like a demo would block an open until a writer came: every
// verb refuses it at once.
TEST(CliUsage, AFifoNamedLikeADemoIsRefusedWithoutWaiting) {
    TTempFolder folder;
    const std::string fifo = folder.File("x.dem");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Each of the three verbs must give the same exit code 1 and the same error text as any
    // unopenable file; the test has no writer on the pipe.
    for (const char* verb : {"events", "info", "chat"}) {
        const TRunResult run = RunCli({verb, fifo});
        EXPECT_EQ(run.ExitCode, 1) << verb;
        EXPECT_EQ(run.Err, "orvalin-cli: Cannot open file " + fifo + "\n") << verb;
    }
}

// Each test gets its own TTempFolder. Write fills a file with `size` 'x' bytes, so a listed size
// depends only on the byte count.
class LsFolder : public testing::Test {
protected:
    void Write(const std::string& name, size_t size) {
        std::ofstream(Folder.File(name), std::ios::binary) << std::string(size, 'x');
    }
    TTempFolder Folder;
};

// ls keeps names ending in .dem in any letter case, plus a symlink to a demo. It leaves out
// readme.txt, the dot-file and the directory named sub.dem. Sizes round up to whole KB with a
// thousands comma: 1536 bytes is 1.5KB, shown as "  2KB"; 1048576 is "1,024KB"; 0 is "0KB".
TEST_F(LsFolder, ListsDemoFilesByNameWithTheirSizeText) {
    Write("b.dem", 1536);
    Write("A.DEM", 0);
    Write("c.Dem", 1048576);
    Write("d.dem", 999 * 1024);
    Write("readme.txt", 5);
    Write(".hidden.dem", 5);
    fs::create_directory(Folder.File("sub.dem"));
    fs::create_symlink(Folder.File("b.dem"), Folder.File("e-link.dem"));

    const TRunResult run = RunCli({"ls", "--json", Folder.Path()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const json rows = json::parse(run.Out);
    ASSERT_TRUE(rows.is_array());
    std::vector<std::string> names, sizes;
    for (const json& row : rows) {
        names.push_back(row["name"]);
        sizes.push_back(row["size"]);
        EXPECT_EQ(row["path"], Folder.File(row["name"]));
        EXPECT_FALSE(row.contains("hltv"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A.DEM", "b.dem", "c.Dem", "d.dem", "e-link.dem"}));
    EXPECT_EQ(sizes, (std::vector<std::string>{"0KB", "  2KB", "1,024KB", "999KB", "  2KB"}));

    // By size the texts compare as texts: "  2KB" before "0KB", "1,024KB" before "999KB".
    const json bySize = json::parse(RunCli({"ls", "--json", "--sort", "Size", Folder.Path()}).Out);
    names.clear();
    for (const json& row : bySize)
        names.push_back(row["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"b.dem", "e-link.dem", "A.DEM", "c.Dem", "d.dem"}));
}

// Two files whose names differ only in encoding must not print the same
// path: the one that is no UTF-8 keeps its byte as an escape.
TEST_F(LsFolder, JsonPathsOpenTheFileTheyName) {
    Write("caf\xe9.dem", 1);
    Write("caf\xc3\xa9.dem", 2048);
    const TRunResult run = RunCli({"ls", "--json", Folder.Path()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(run.Out.find("\"path\":\"" + Folder.File("caf\\udce9.dem") + "\""), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("\"path\":\"" + Folder.File("caf\xc3\xa9.dem") + "\""), std::string::npos) << run.Out;
}

// Column widths come from the widest cell: Name is 9 wide ("match.dem") and Size is 7 wide
// ("1,024KB"). Columns are two spaces apart and Size is right-aligned, so the header is "Name",
// five pad spaces, two separator spaces, three pad spaces, then "Size". A 10-byte file rounds up
// to 1KB.
TEST_F(LsFolder, PrintsATable) {
    Write("match.dem", 1048576);
    Write("a.dem", 10);
    const TRunResult run = RunCli({"ls", Folder.Path()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out,
              "Name          Size\n"
              "a.dem          1KB\n"
              "match.dem  1,024KB\n");
}

// An empty folder gives an empty JSON array, while the table form still prints its header row with
// columns only as wide as their titles.
TEST_F(LsFolder, AnEmptyFolderGivesNoRows) {
    const TRunResult run = RunCli({"ls", "--json", Folder.Path()});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(json::parse(run.Out), json::array());
    EXPECT_EQ(RunCli({"ls", Folder.Path()}).Out, "Name  Size\n");
}

} // namespace
} // namespace orvalin::clitest
