#pragma once
// The desktop side of the .dem association on Linux: a user-level .desktop
// entry for the program, a shared-mime-info package that defines the demo
// file type (*.dem, starting with "HLDEMO"), and the program as that type's
// default application in the user's mimeapps.list. Each file carries a mark
// so that removing touches nothing that another program wrote.
#include "platform/UserEnvironment.h"

#include <filesystem>
#include <optional>
#include <string>

namespace orvalin {

struct TDesktopFileType {
    std::string MimeType;        // application/x-hl-demo
    std::string Glob;            // *.dem
    std::string Magic;           // HLDEMO at offset 0
    std::string ApplicationName; // Orvalin, the ProgID
    std::string DesktopFile;     // orvalin.desktop
    std::string PackageFile;     // orvalin.xml
};

// The desktop type for an extension and ProgID; none for extensions the
// desktop side does not know.
std::optional<TDesktopFileType> DesktopTypeFor(const std::string& extension,
                                               const std::string& progId);

std::filesystem::path DesktopEntryPath(const TUserEnvironment& env, const TDesktopFileType& type);
std::filesystem::path MimePackagePath(const TUserEnvironment& env, const TDesktopFileType& type);
std::filesystem::path MimeAppsListPath(const TUserEnvironment& env);

// Raises ERegistryError with the file and the reason when a file cannot be saved.
// takeDefault: the program becomes the type's default (ahead of the programs
// that were, which get it back at removal); else only where there is none.
void WriteDesktopAssociation(const TUserEnvironment& env, const TDesktopFileType& type,
                             const std::string& programPath, const std::string& description,
                             bool takeDefault);
bool HasDesktopAssociation(const TUserEnvironment& env, const TDesktopFileType& type);
void RemoveDesktopAssociation(const TUserEnvironment& env, const TDesktopFileType& type);

// Pieces, open to tests.
// The program as a quoted Exec= argument of a desktop entry.
std::string DesktopExecArgument(const std::string& programPath);
// mimeapps.list texts with the application added as a handler of the type
// and, with takeDefault or where the type has none, first among its defaults;
// or taken out of both again. Every other line stays as it was.
std::string MimeAppsWithDefault(const std::string& text, const std::string& mimeType,
                                const std::string& desktopFile, bool takeDefault);
std::string MimeAppsWithout(const std::string& text, const std::string& mimeType,
                            const std::string& desktopFile);
bool MimeAppsDefaultIs(const std::string& text, const std::string& mimeType,
                       const std::string& desktopFile);

} // namespace orvalin
