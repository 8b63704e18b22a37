#pragma once
// The folder and file-name parts of a path, split at its last separator: the
// folder part keeps that separator, so folder + name gives the path again;
// and the join of a folder and a name.

#include <string>
#include <string_view>

namespace orvalin {

#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
inline constexpr std::string_view PathSeparators = "\\/:"; // a drive's colon ends a folder too
#else
inline constexpr char PathSeparator = '/';
inline constexpr std::string_view PathSeparators = "/";
#endif

// Up to and including the last separator; empty when there is none.
inline std::string FolderPart(std::string_view path) {
    const size_t last = path.find_last_of(PathSeparators);
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

// After the last separator; the whole path when there is none.
inline std::string FileNamePart(std::string_view path) {
    const size_t last = path.find_last_of(PathSeparators);
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

// The folder and the file name with one separator between them: a folder
// typed without its trailing separator gets one. An empty folder gives the name.
inline std::string JoinFolderAndName(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && PathSeparators.find(path.back()) == std::string_view::npos)
        path += PathSeparator;
    return path.append(name);
}

} // namespace orvalin
