/*
 * Builds the user's folders from the process environment. Home comes from HOME or the password
 * database (USERPROFILE on Windows). Config and data folders come from absolute XDG variables or
 * APPDATA, else from the defaults ForHome puts under home.
 */
#include "platform/UserEnvironment.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace orvalin {

namespace {

std::filesystem::path EnvPath(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return {};
    std::filesystem::path path(value);
    // Relative XDG folders are invalid and ignored.
    return path.is_absolute() ? path : std::filesystem::path{};
}

std::filesystem::path UserHome() {
#ifdef _WIN32
    if (auto profile = EnvPath("USERPROFILE"); !profile.empty())
        return profile;
    return {};
#else
    if (auto home = EnvPath("HOME"); !home.empty())
        return home;
    // Only reached when HOME is unset, empty or relative.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
#endif
}

} // namespace

std::string RunningProgramPath() {
#ifdef _WIN32
    char buffer[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    // A length equal to the buffer size means the path was cut off, so that yields "" too.
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
#else
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
#endif
}

TUserEnvironment TUserEnvironment::ForHome(const std::filesystem::path& home,
                                           std::string programPath) {
    TUserEnvironment env;
    env.Home = home;
    env.ConfigHome = home / ".config";
    env.DataHome = home / ".local" / "share";
    env.ProgramPath = std::move(programPath);
    return env;
}

TUserEnvironment TUserEnvironment::FromProcess() {
    auto env = ForHome(UserHome(), RunningProgramPath());
#ifdef _WIN32
    if (auto appData = EnvPath("APPDATA"); !appData.empty())
        env.ConfigHome = env.DataHome = appData;
#else
    if (auto config = EnvPath("XDG_CONFIG_HOME"); !config.empty())
        env.ConfigHome = config;
    if (auto data = EnvPath("XDG_DATA_HOME"); !data.empty())
        env.DataHome = data;
#endif
    return env;
}

} // namespace orvalin
