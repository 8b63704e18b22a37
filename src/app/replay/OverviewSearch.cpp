#include "app/replay/OverviewSearch.h"

#include "app/settings/SettingsGameSearch.h"
#include "platform/text/AsciiText.h"

#include <fstream>
#include <system_error>

namespace orvalin {

namespace fs = std::filesystem;

namespace {

// Real descriptions are a few hundred bytes.
constexpr std::streamsize kDescriptionLimit = 1 << 20;

bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

std::string ReadDescription(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<size_t>(kDescriptionLimit), '\0');
    in.read(text.data(), kDescriptionLimit);
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// Compares the names' code units with A-Z folded, so it serves the narrow
// names of Linux and the wide ones of Windows alike.
bool SameNameIgnoringCase(const fs::path::string_type& a, const fs::path::string_type& b) {
    if (a.size() != b.size())
        return false;
    const auto lower = [](auto c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// folder/name, or the entry of folder whose name is that one in another
// letter case (the game's files on Linux are spelt as their makers typed them).
fs::path ChildIgnoringCase(const fs::path& folder, const std::string& name) {
    const fs::path exact = folder / name;
    std::error_code error;
    if (fs::exists(exact, error) || !IsFolder(folder))
        return exact;
    const fs::path wanted(name);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (SameNameIgnoringCase(it->path().filename().native(), wanted.native()))
            return it->path();
    return exact;
}

fs::path BelowIgnoringCase(fs::path folder, const std::vector<std::string>& names) {
    for (const auto& name : names)
        folder = ChildIgnoringCase(folder, name);
    return folder;
}

// A name from a recording that may become one file name: no folders, no
// drive, no way up, no control bytes.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < ' ')
            return false;
    return true;
}

// "de_dust2" from "maps/de_dust2.bsp" as the serverinfo names it; any other
// name stays as it is.
std::string MapFileStem(std::string_view map) {
    if (map.size() > 9 && AsciiEqualsIgnoreCase(map.substr(0, 4), "maps") &&
        (map[4] == '/' || map[4] == '\\') &&
        AsciiEqualsIgnoreCase(map.substr(map.size() - 4), ".bsp"))
        return std::string(map.substr(5, map.size() - 9));
    return std::string(map);
}

// The folders of an IMAGE text below the mod folder, or nothing when it
// would leave it.
std::optional<std::vector<std::string>> ImageParts(std::string_view image) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= image.size()) {
        size_t end = image.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = image.size();
        const auto part = image.substr(start, end - start);
        if (part == ".." || part.find(':') != std::string_view::npos)
            return std::nullopt;
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
        start = end + 1;
    }
    if (parts.empty())
        return std::nullopt;
    return parts;
}

// The image as named, then as a .bmp and a .tga: overviews come in either.
std::vector<std::vector<std::string>> ImageCandidates(const TOverview& overview,
                                                      const std::string& map) {
    auto named = ImageParts(overview.Image);
    if (!named)
        named = std::vector<std::string>{"overviews", map + ".bmp"};
    std::vector<std::vector<std::string>> candidates{*named};
    std::string stem = named->back();
    const size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        stem.erase(dot);
    for (const char* extension : {".bmp", ".tga"}) {
        auto other = *named;
        other.back() = stem + extension;
        if (!AsciiEqualsIgnoreCase(other.back(), named->back()))
            candidates.push_back(std::move(other));
    }
    return candidates;
}

// The folder of the game program, or the folder itself.
fs::path GameFolder(const std::string& gamePath) {
    if (gamePath.empty())
        return {};
    const fs::path path(gamePath);
    if (IsFolder(path))
        return path;
    return path.parent_path();
}

struct TInstallation {
    fs::path Folder;
    fs::path Canonical; // tells the same folder reached by two ways
};

// The options' game folder is looked in even when it is gone, so that the
// files looked for say where the options point.
void AddInstallation(std::vector<TInstallation>& installations, const fs::path& folder,
                     bool evenWhenMissing = false) {
    if (folder.empty() || (!evenWhenMissing && !IsFolder(folder)))
        return;
    std::error_code error;
    auto canonical = fs::weakly_canonical(folder, error);
    if (error)
        canonical = folder;
    for (const auto& known : installations)
        if (known.Canonical == canonical)
            return;
    installations.push_back({folder, canonical});
}

// Where the game keeps a modification's files, in the order it searches them.
std::vector<fs::path> ModFolders(const fs::path& installation, const std::string& mod) {
    std::vector<fs::path> folders;
    const auto addon = ChildIgnoringCase(installation, mod + "_addon");
    if (IsFolder(addon))
        folders.push_back(addon);
    folders.push_back(ChildIgnoringCase(installation, mod));
    const auto downloads = ChildIgnoringCase(installation, mod + "_downloads");
    if (IsFolder(downloads))
        folders.push_back(downloads);
    return folders;
}

fs::path FindImage(const TOverview& overview, const std::string& map,
                   const std::vector<fs::path>& modFolders, TFoundOverview& found) {
    for (const auto& parts : ImageCandidates(overview, map))
        for (const auto& folder : modFolders) {
            const auto image = BelowIgnoringCase(folder, parts);
            found.LookedFor.push_back(image);
            if (IsFile(image))
                return image;
        }
    return {};
}

} // namespace

TFoundOverview FindOverview(const std::string& gamePath, const std::string& mod,
                            const std::string& map, const fs::path& home) {
    TFoundOverview found;
    const std::string modification = mod.empty() ? "valve" : mod;
    const std::string stem = MapFileStem(map);
    if (!IsPlainName(modification) || !IsPlainName(stem)) {
        found.NameUnusable = true;
        return found;
    }

    std::vector<TInstallation> installations;
    const fs::path game = GameFolder(gamePath);
    // A game path that names the modification's own folder.
    if (!game.empty() && !IsFolder(ChildIgnoringCase(game, modification)) &&
        SameNameIgnoringCase(game.filename().native(), fs::path(modification).native()))
        AddInstallation(installations, game.parent_path(), true);
    else
        AddInstallation(installations, game, true);
    if (!home.empty())
        for (const auto& library : SteamLibraryFolders(home))
            AddInstallation(installations,
                            BelowIgnoringCase(library, {"steamapps", "common", "Half-Life"}));

    for (const auto& installation : installations) {
        const auto modFolders = ModFolders(installation.Folder, modification);
        for (const auto& folder : modFolders) {
            const auto description = BelowIgnoringCase(folder, {"overviews", stem + ".txt"});
            found.LookedFor.push_back(description);
            if (!IsFile(description))
                continue;
            const auto overview = ParseOverview(ReadDescription(description));
            if (!overview) {
                found.Unreadable.push_back(description);
                continue;
            }
            if (const auto image = FindImage(*overview, stem, modFolders, found); !image.empty()) {
                found.Overview = overview;
                found.Description = description;
                found.Image = image;
                return found;
            }
            if (!found.Overview) {
                found.Overview = overview;
                found.Description = description;
            }
        }
    }
    return found;
}

std::string NoOverviewText(const std::string& map, const TFoundOverview& found) {
    std::string text = "No overview for " + map + ": ";
    if (found.NameUnusable)
        return text + "the recording's map or game folder is no file name.";
    if (found.LookedFor.empty())
        return text + "no game folder to look in (set the game in the options).";
    text += "looked for ";
    for (size_t i = 0; i < found.LookedFor.size(); ++i)
        text += (i ? ", " : "") + found.LookedFor[i].string();
    for (const auto& unreadable : found.Unreadable)
        text += "; " + unreadable.string() + " holds no ZOOM and ORIGIN";
    if (found.Overview)
        text += "; " + found.Description.string() + " names an image that is not there";
    return text + ".";
}

} // namespace orvalin
