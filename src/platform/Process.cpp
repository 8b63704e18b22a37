#include "platform/Process.h"

#include <system_error>
#include <thread>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace orvalin {

namespace {

std::string SystemText(int code) { return std::error_code(code, std::system_category()).message(); }

} // namespace

#ifdef _WIN32

namespace {

bool CreateGameProcess(const TProcessStart& start, PROCESS_INFORMATION& info, std::string& errorText) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEONFEEDBACK;
    startup.wShowWindow = SW_SHOWNORMAL;
    std::string line = start.CommandLine; // the system may write into it
    const char* folder = start.WorkingFolder.empty() ? nullptr : start.WorkingFolder.c_str();
    // Named apart from the line: an unquoted "C:\Program Files\..." at its
    // start could otherwise start "C:\Program.exe".
    const char* program = start.Program.empty() ? nullptr : start.Program.c_str();
    if (!CreateProcessA(program, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                        nullptr, folder, &startup, &info)) {
        errorText = SystemText(static_cast<int>(GetLastError()));
        return false;
    }
    return true;
}

} // namespace

bool TProcess::Start(const TProcessStart& start, std::string& errorText) {
    Release();
    PROCESS_INFORMATION info{};
    if (!CreateGameProcess(start, info, errorText))
        return false;
    CloseHandle(info.hThread);
    Handle = info.hProcess;
    Idle = false;
    return true;
}

bool TProcess::Running() {
    if (!Handle)
        return false;
    if (WaitForSingleObject(Handle, 0) == WAIT_TIMEOUT)
        return true;
    DWORD code = 0;
    if (GetExitCodeProcess(Handle, &code))
        Code = static_cast<int>(code);
    Release();
    return false;
}

void TProcess::WaitFor(const std::function<void()>& pump, std::chrono::milliseconds interval) {
    // First until the program waits for input, then until it has ended.
    while (Handle && !Idle) {
        const DWORD idle = WaitForInputIdle(Handle, static_cast<DWORD>(interval.count()));
        if (idle != WAIT_TIMEOUT)
            Idle = true; // ready, or a program without a window
        else if (pump)
            pump();
    }
    while (Running()) {
        if (pump)
            pump();
        WaitForSingleObject(Handle, static_cast<DWORD>(interval.count()));
    }
}

void TProcess::Release() {
    if (Handle)
        CloseHandle(Handle);
    Handle = nullptr;
}

TProcess::TProcess(TProcess&& other) noexcept
    : Handle(std::exchange(other.Handle, nullptr)), Idle(other.Idle), Code(other.Code) {}

TProcess& TProcess::operator=(TProcess&& other) noexcept {
    if (this != &other) {
        Release();
        Handle = std::exchange(other.Handle, nullptr);
        Idle = other.Idle;
        Code = other.Code;
    }
    return *this;
}

bool StartDetached(const TProcessStart& start, std::string& errorText) {
    PROCESS_INFORMATION info{};
    if (!CreateGameProcess(start, info, errorText))
        return false;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

#else

namespace {

// Everything the child needs, prepared before the fork: after it only calls
// that are safe in the child of a threaded program may run.
struct TPrepared {
    std::string Program;
    std::vector<std::string> Strings;
    std::vector<char*> Argv;
    std::string Folder;

    explicit TPrepared(const TProcessStart& start) {
        // Absolute, so that changing into the working folder does not move it.
        std::error_code error;
        const auto absolute = std::filesystem::absolute(start.Program, error);
        Program = error || start.Program.empty() ? start.Program : absolute.string();
        Strings.push_back(start.Program);
        Strings.insert(Strings.end(), start.Arguments.begin(), start.Arguments.end());
        for (std::string& s : Strings)
            Argv.push_back(s.data());
        Argv.push_back(nullptr);
        Folder = start.WorkingFolder;
    }
};

void WriteErrno(int fd, int code) {
    while (write(fd, &code, sizeof code) < 0 && errno == EINTR) {
    }
}

// In the child: working folder, a clean signal state, no inherited files
// besides the three standard ones, then the program. Never returns.
[[noreturn]] void ExecChild(const TPrepared& prepared, int errorPipe) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &standard, nullptr);
#ifdef SYS_close_range
    syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */);
#endif
    if (!prepared.Folder.empty() && chdir(prepared.Folder.c_str()) != 0) {
        WriteErrno(errorPipe, errno);
        _exit(127);
    }
    execv(prepared.Program.c_str(), prepared.Argv.data());
    WriteErrno(errorPipe, errno);
    _exit(127);
}

// The child's report: 0 once the program runs, else the error of its start.
int ReadChildError(int fd) {
    int code = 0;
    ssize_t got;
    do {
        got = read(fd, &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof code) ? code : 0;
}

void Reap(int pid, int* status = nullptr) {
    int ignored = 0;
    while (waitpid(pid, status ? status : &ignored, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

bool TProcess::Start(const TProcessStart& start, std::string& errorText) {
    Release();
    Code.reset();
    const TPrepared prepared(start);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        errorText = SystemText(errno);
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0)
        ExecChild(prepared, pipeEnds[1]);
    const int forkError = errno;
    close(pipeEnds[1]);
    if (pid < 0) {
        close(pipeEnds[0]);
        errorText = SystemText(forkError);
        return false;
    }
    const int childError = ReadChildError(pipeEnds[0]);
    close(pipeEnds[0]);
    if (childError != 0) {
        Reap(pid);
        errorText = SystemText(childError);
        return false;
    }
    Pid = pid;
    return true;
}

bool TProcess::Running() {
    if (Pid < 0)
        return false;
    int status = 0;
    pid_t done;
    do {
        done = waitpid(Pid, &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == 0)
        return true;
    if (done == Pid && WIFEXITED(status))
        Code = WEXITSTATUS(status);
    Pid = -1; // ended, or reaped by someone else
    return false;
}

void TProcess::WaitFor(const std::function<void()>& pump, std::chrono::milliseconds interval) {
    while (Running()) {
        if (pump)
            pump();
        std::this_thread::sleep_for(interval);
    }
}

void TProcess::Release() { Pid = -1; }

TProcess::TProcess(TProcess&& other) noexcept
    : Pid(std::exchange(other.Pid, -1)), Code(other.Code) {}

TProcess& TProcess::operator=(TProcess&& other) noexcept {
    if (this != &other) {
        Pid = std::exchange(other.Pid, -1);
        Code = other.Code;
    }
    return *this;
}

bool StartDetached(const TProcessStart& start, std::string& errorText) {
    const TPrepared prepared(start);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        errorText = SystemText(errno);
        return false;
    }
    // A middle child in a session of its own starts the program and ends at
    // once, so the program is nobody's child to wait for and keeps running
    // when the caller's terminal or session goes.
    const pid_t middle = fork();
    if (middle == 0) {
        setsid();
        const pid_t pid = fork();
        if (pid == 0)
            ExecChild(prepared, pipeEnds[1]);
        if (pid < 0)
            WriteErrno(pipeEnds[1], errno);
        _exit(0);
    }
    const int forkError = errno;
    close(pipeEnds[1]);
    if (middle < 0) {
        close(pipeEnds[0]);
        errorText = SystemText(forkError);
        return false;
    }
    const int childError = ReadChildError(pipeEnds[0]);
    close(pipeEnds[0]);
    Reap(middle);
    if (childError != 0) {
        errorText = SystemText(childError);
        return false;
    }
    return true;
}

#endif

TProcess::~TProcess() { Release(); }

} // namespace orvalin
