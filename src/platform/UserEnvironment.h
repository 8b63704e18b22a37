#pragma once
// Where the current user's settings and desktop files live, and which program
// is running. Settings and association code take it as a parameter so that
// tests can point it at a temporary home.
#include <filesystem>
#include <string>

namespace orvalin {

struct TUserEnvironment {
    std::filesystem::path Home;
    std::filesystem::path ConfigHome; // $XDG_CONFIG_HOME, else Home/.config
    std::filesystem::path DataHome;   // $XDG_DATA_HOME, else Home/.local/share
    std::string ProgramPath;          // full path of the running program
#ifdef _WIN32
    bool DesktopAssociation = false;
#else
    // Make the .dem association real for the desktop (.desktop entry, MIME type).
    bool DesktopAssociation = true;
#endif
    // Run update-mime-database and update-desktop-database when present.
    bool RunDesktopTools = true;

    // From HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and the running executable.
    static TUserEnvironment FromProcess();
    // The XDG defaults under the given home.
    static TUserEnvironment ForHome(const std::filesystem::path& home, std::string programPath);

    std::filesystem::path SettingsFolder() const {
        return ConfigHome / "orvalin";
    }
};

// The running executable's full path ("" when the system does not tell).
std::string RunningProgramPath();

} // namespace orvalin
