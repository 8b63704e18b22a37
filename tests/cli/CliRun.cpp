/*
 * Runs a program with no shell in a forked child whose stdout and stderr go to files in a
 * temporary folder and stdin to /dev/null, then waits and reads both files back. A static object
 * points XDG_DATA_HOME at its own temporary folder, so every child inherits that setting.
 */
#include "CliRun.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace orvalin::clitest {

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::vector<std::string> TRunResult::OutLines() const {
    std::vector<std::string> lines;
    std::istringstream in(Out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TRunResult Run(const std::string& program, const std::vector<std::string>& args) {
    TTempFolder folder;
    const std::string outPath = folder.File("out"), errPath = folder.File("err");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    // A child whose execv returns ends through _exit with exit code 127.
    if (child == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::dup2(in, 0);
        // execv takes a null-ended array of char*; the program path is also argv[0], and each
        // argument reaches the program unchanged.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    TRunResult result;
    // A child ended by a signal reports 128 plus the signal number, so SIGKILL (9) gives 137.
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.Out = ReadAll(outPath);
    result.Err = ReadAll(errPath);
    return result;
}

TRunResult RunCli(const std::vector<std::string>& args) { return Run(ORVALIN_CLI, args); }

namespace {

// The runs of a test program keep their demo library (info, index) in a
// folder of their own, never in the user's.
struct TTestDataHome {
    TTempFolder Folder;
    TTestDataHome() { ::setenv("XDG_DATA_HOME", Folder.Path().c_str(), 1); }
};
const TTestDataHome kDataHome;

} // namespace

TTempFolder::TTempFolder() {
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvalin-cli-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    Folder = pattern;
}

TTempFolder::~TTempFolder() {
    // Errors during removal are ignored so the destructor does not throw.
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
}

std::string SharedDemo(const std::string& name) { return std::string(ORVALIN_SHARED_DEMOS) + "/" + name; }

} // namespace orvalin::clitest
