#pragma once
// Starting another program: either a handle the caller polls or waits on while
// its own event loop keeps running, or a detached start that nobody waits for.
// A start that fails reports the system's error text.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvalin {

struct TProcessStart {
    // The file to run, and the arguments after its name (argv[0] is Program).
    std::string Program;
    std::vector<std::string> Arguments;
    // Empty: the caller's current folder.
    std::string WorkingFolder;
    // Windows only: the whole command line, handed to the system unchanged,
    // with Program as the file to run (so blanks in an unquoted program name
    // at the line's start cannot make the system run another file); Arguments
    // are not used there.
    std::string CommandLine;
};

class TProcess {
public:
    TProcess() = default;
    // A process still running is left running.
    ~TProcess();
    TProcess(TProcess&& other) noexcept;
    TProcess& operator=(TProcess&& other) noexcept;
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;

    // Starts the program. False, with the system's text in errorText, when it
    // could not be started (missing, not executable, working folder missing).
    bool Start(const TProcessStart& start, std::string& errorText);

    // Whether the started process still runs; never blocks.
    bool Running();
    // The exit code once the process has ended normally.
    std::optional<int> ExitCode() const { return Code; }

    // Waits until the process has ended, calling pump (when given) between
    // short sleeps so that the caller's events keep being handled.
    void WaitFor(const std::function<void()>& pump,
                 std::chrono::milliseconds interval = std::chrono::milliseconds(10));

private:
    void Release();

#ifdef _WIN32
    void* Handle = nullptr;
    bool Idle = false;
#else
    int Pid = -1;
#endif
    std::optional<int> Code;
};

// Starts a program that nobody waits for; it outlives the caller. False, with
// the system's text in errorText, when it could not be started.
bool StartDetached(const TProcessStart& start, std::string& errorText);

} // namespace orvalin
