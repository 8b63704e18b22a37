/*
 * Supports launch tests with a self-deleting temporary folder and a fake game. TFakeGame writes a
 * POSIX shell script that the code under test runs in place of the game. The script writes its
 * physical working folder as line one and each argument as "[arg]" on the following lines. It
 * writes them to a ".part" file that it then renames onto the record path. Recorded and
 * WaitForRecord poll for that path, and WorkingFolder and Arguments parse it through Lines, so a
 * caller waits first: a missing record reads as empty.
 */
#include "FakeGame.h"

#include <atomic>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace orvalin::testsupport {

namespace fs = std::filesystem;

namespace {

// Quotes a path for the shell.
std::string ShellQuoted(const std::string& text) {
    // Each single quote closes the quoted run, adds an escaped quote and reopens it, so a'b
    // becomes 'a'\''b'.
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

TTempFolder::TTempFolder(const std::string& tag) {
    // The pid keeps concurrent test processes apart, and the atomic counter keeps folders apart
    // within one process, across threads too.
    static std::atomic<int> counter{0};
    Folder = fs::temp_directory_path() / ("orvalin-" + tag + "-" + std::to_string(::getpid()) +
                                          "-" + std::to_string(counter++));
    // Clears anything left under the same name by an earlier process that had the same pid.
    fs::remove_all(Folder);
    fs::create_directories(Folder);
}

TTempFolder::~TTempFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(Folder, ignored);
}

fs::path TTempFolder::Write(const fs::path& relative, const std::string& text) const {
    const fs::path path = Folder / relative;
    fs::create_directories(path.parent_path());
    // The temporary stream writes and closes at the end of the statement; binary mode keeps the
    // text's bytes unchanged.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TFakeGame::TFakeGame(fs::path script, fs::path record, double delaySeconds, int exitCode)
    : ScriptPath(std::move(script)), RecordPath(std::move(record)) {
    // Quoted once and reused both as the redirect target and as both operands of mv.
    const std::string out = ShellQuoted(RecordPath.string());
    std::string text = "#!/bin/sh\n";
    if (delaySeconds > 0)
        text += "sleep " + std::to_string(delaySeconds) + "\n";
    // Written aside and moved, so that a reader never sees half a record.
    text += "{ pwd -P; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > " + out + ".part\n";
    // The rename stays inside one folder, so the record appears complete or not at all.
    text += "mv " + out + ".part " + out + "\n";
    text += "exit " + std::to_string(exitCode) + "\n";
    fs::create_directories(ScriptPath.parent_path());
    std::ofstream(ScriptPath, std::ios::binary) << text;
    // Adds owner read, write and execute so the launcher can run the script; the other permission
    // bits are kept.
    fs::permissions(ScriptPath, fs::perms::owner_all, fs::perm_options::add);
}

bool TFakeGame::Recorded() const { return fs::exists(RecordPath); }

// Polls every 10 ms. An existing record wins even past the deadline, and one last poll can land
// just after it because the test is strict.
bool TFakeGame::WaitForRecord(std::chrono::milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!Recorded()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// An absent or unreadable record gives an empty vector.
std::vector<std::string> TFakeGame::Lines() const {
    std::ifstream in(RecordPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string TFakeGame::WorkingFolder() const {
    const auto lines = Lines();
    // Empty string when nothing was recorded.
    return lines.empty() ? std::string() : lines.front();
}

std::vector<std::string> TFakeGame::Arguments() const {
    std::vector<std::string> arguments;
    const auto lines = Lines();
    for (size_t i = 1; i < lines.size(); ++i)
        arguments.push_back(lines[i].substr(1, lines[i].size() - 2));
    return arguments;
}

} // namespace orvalin::testsupport
