/*
 * Finds a program on PATH and runs it with posix_spawn on one folder. The child gets a copy of the
 * environment with XDG_DATA_HOME replaced, and its standard output and error go to /dev/null. The
 * call then waits for the child to exit.
 */
#ifndef _WIN32
#include "platform/DesktopTools.h"

#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvalin {

// An empty PATH entry means the current folder: "/a::/b" tries /a, . and /b. The condition start
// <= size makes a trailing ':' give one last empty entry. Without PATH, three fixed folders are
// searched.
std::filesystem::path FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        auto end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::filesystem::path candidate =
            std::filesystem::path(end > start ? folders.substr(start, end - start) : ".") / program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

bool RunDesktopTool(const std::string& tool, const std::filesystem::path& folder,
                    const std::filesystem::path& dataHome) {
    const auto program = FindOnPath(tool);
    if (program.empty())
        return false;

    // The caller's environment with XDG_DATA_HOME pointing at the folder we
    // changed, so the tool does not warn that it is off the search path.
    std::vector<std::string> variables;
    // Every existing XDG_DATA_HOME entry is dropped so the child sees exactly one.
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "XDG_DATA_HOME=", 14) != 0)
            variables.emplace_back(*entry);
    variables.push_back("XDG_DATA_HOME=" + dataHome.string());
    std::vector<char*> envp;
    // envp points into the strings owned by variables, so variables must outlive posix_spawn.
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    std::string programText = program.string();
    std::string folderText = folder.string();
    char* argv[] = {programText.data(), folderText.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started =
        posix_spawn(&child, programText.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return false;
    int status = 0;
    // An interrupted waitpid is retried. Only a normal exit with code 0 counts as success; a child
    // killed by a signal is a failure.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace orvalin
#endif
