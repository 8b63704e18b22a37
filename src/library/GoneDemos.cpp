#include "library/GoneDemos.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace orvalin {
namespace {

enum class TPresence { There, NotThere, Unknown };

// A file that cannot be looked at (no permission, a disk error) is no proof that it is gone.
TPresence PresenceOf(const fs::path& path, bool folder) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found)
        return TPresence::NotThere;
    if (error)
        return TPresence::Unknown;
    return (folder ? fs::is_directory(status) : fs::is_regular_file(status)) ? TPresence::There
                                                                             : TPresence::NotThere;
}

// What was found out about folders, so that each costs one look.
struct TLooks {
    explicit TLooks(const std::vector<std::string>& libraryFolders) {
        for (const std::string& folder : libraryFolders) {
            std::error_code error;
            const fs::path root = fs::absolute(folder, error).lexically_normal();
            if (error || PresenceOf(root, true) != TPresence::There)
                continue;
            std::string prefix = root.string();
            if (prefix.back() != fs::path::preferred_separator)
                prefix += fs::path::preferred_separator;
            LibraryRoots.push_back(prefix);
        }
    }
    bool BelowALibraryFolder(const std::string& path) const {
        return std::any_of(LibraryRoots.begin(), LibraryRoots.end(),
                           [&](const std::string& root) { return path.starts_with(root); });
    }
    std::map<std::string, TPresence> Folders;
    std::vector<std::string> LibraryRoots; // those that are there, each with a separator at its end
};

TDemoFileState StateOf(const std::string& path, TLooks& looks) {
    const fs::path file(path);
    const std::string folder = file.parent_path().string();
    const auto known = looks.Folders.find(folder);
    if ((known == looks.Folders.end() || known->second != TPresence::NotThere) &&
        PresenceOf(file, false) != TPresence::NotThere)
        return TDemoFileState::There;
    auto [entry, added] = looks.Folders.try_emplace(folder);
    if (added)
        entry->second = PresenceOf(file.parent_path(), true);
    // Below a library folder that is there, a folder that went was renamed or moved away.
    if (entry->second == TPresence::There ||
        (entry->second == TPresence::NotThere && looks.BelowALibraryFolder(path)))
        return TDemoFileState::Gone;
    return TDemoFileState::Unreachable;
}

} // namespace

TDemoFileState DemoFileState(const std::string& path,
                             const std::vector<std::string>& libraryFolders) {
    TLooks looks(libraryFolders);
    return StateOf(path, looks);
}

TLibraryMatches SearchPresentDemos(TLibrary& library, const TLibraryQuery& query, size_t limit) {
    TLooks looks(library.Folders());
    std::set<std::string> forgotten;
    for (;;) {
        TLibraryMatches matches = library.Search(query, limit);
        // No match beyond the page can take a gone one's place.
        const bool whole = matches.Total <= limit;
        const size_t found = matches.Demos.size();
        std::vector<std::string> gone;
        std::erase_if(matches.Demos, [&](TLibraryDemo& demo) {
            const TDemoFileState state = StateOf(demo.Path, looks);
            demo.Unreachable = state == TDemoFileState::Unreachable;
            if (state != TDemoFileState::Gone)
                return false;
            if (!forgotten.contains(demo.Path))
                gone.push_back(demo.Path);
            return true;
        });
        matches.Total -= found - matches.Demos.size();
        if (gone.empty())
            return matches;
        const std::string notice = library.Notice();
        try {
            library.Forget(gone);
        } catch (const ELibraryError&) {
            // A library found damaged was made anew: that is for the caller to tell.
            if (library.Notice() != notice)
                throw;
            return matches;
        }
        if (whole)
            return matches;
        // The page is short by the demos forgotten: the search again fills it.
        forgotten.insert(gone.begin(), gone.end());
    }
}

size_t ForgetGoneDemos(TLibrary& library, const std::vector<std::string>& folders,
                       const std::vector<std::string>& found) {
    std::vector<std::string> gone;
    for (const std::string& folder : folders) {
        std::error_code error;
        const fs::path root = fs::absolute(folder, error).lexically_normal();
        if (error || PresenceOf(root, true) != TPresence::There)
            continue;
        for (const std::string& path : library.PathsBelow(root.string()))
            if (!std::binary_search(found.begin(), found.end(), path) &&
                PresenceOf(path, false) == TPresence::NotThere)
                gone.push_back(path);
    }
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    if (!gone.empty())
        library.Forget(gone);
    return gone.size();
}

} // namespace orvalin
