#pragma once
// The desktop's database tools (update-mime-database, update-desktop-database)
// run after MIME packages or .desktop entries change. POSIX systems only.
#include <filesystem>
#include <string>
#include <vector>

namespace orvalin {

// The program's full path when it is on PATH, else empty.
std::filesystem::path FindOnPath(const std::string& program);

// Runs the tool on the folder when it is installed, quietly, with
// XDG_DATA_HOME set to dataHome. False when it is missing or failed.
bool RunDesktopTool(const std::string& tool, const std::filesystem::path& folder,
                    const std::filesystem::path& dataHome);

} // namespace orvalin
