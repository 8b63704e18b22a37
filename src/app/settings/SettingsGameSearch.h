#pragma once
// Finding the game executable on the first start: from the keys the game and
// Steam write on Windows, and from the user's Steam libraries on Linux.
#include "platform/Registry.h"

#include <filesystem>
#include <string>
#include <vector>

namespace orvalin {

#ifdef _WIN32
inline constexpr char GamePathSeparator = '\\';
#else
inline constexpr char GamePathSeparator = '/';
#endif

// From "\Software\Valve\Half-Life" InstallPath, else from "\Software\Valve\Steam"
// ModInstallPath with its last nine characters (the folder "half-life") cut and
// the "counter-strike" and "half-life" hl.exe probes. Empty when neither key
// gives anything; the shortened Steam folder when no probe matches.
std::string FindGameFromValveKeys(TRegistryStore& store);

// The library folders named by a Steam libraryfolders.vdf text, old and new style.
std::vector<std::filesystem::path> ParseSteamLibraryFolders(const std::string& vdf);

// The user's Steam library folders: each Steam installation under the home
// (~/.steam/steam, ~/.steam/root, ~/.steam/debian-installation,
// ~/.local/share/Steam, Flatpak's and Snap's) and the folders listed by its
// steamapps/libraryfolders.vdf and config/libraryfolders.vdf, without repeats.
std::vector<std::filesystem::path> SteamLibraryFolders(const std::filesystem::path& home);

// The launcher (hl.sh, else hl_linux) of Half-Life in a Steam library of the
// user, the first whose folder holds the modification (cstrike, valve...)
// when one does, else the first found; empty when there is none.
std::string FindSteamHalfLife(const std::filesystem::path& home, const std::string& modification = "");

} // namespace orvalin
