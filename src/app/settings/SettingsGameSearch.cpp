/*
 * Locates the game's launcher for the first start. FindGameFromValveKeys reads the current-user
 * Valve keys through the registry store. For Steam libraries, SteamLibraryFolders probes the known
 * Steam installation folders under a home, reads each libraryfolders.vdf with the small KeyValues
 * tokenizer and ParseSteamLibraryFolders, and keeps a list without repeats; FindSteamHalfLife
 * walks that list in order. File system queries use the error_code overloads, so a missing or
 * unreadable path counts as absent instead of throwing.
 */
#include "app/settings/SettingsGameSearch.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace orvalin {

namespace {

// Both probes answer false on any filesystem error, since the error_code overload is used and its
// error is dropped.
bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Reads raw bytes, so \r stays in the text; Tokens treats it as whitespace.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tokens of a Valve KeyValues text: quoted strings (with \\ \" \n \t
// escapes), bare words and braces; // comments are skipped.
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '{' || c == '}') {
            tokens.emplace_back(1, c);
            ++i;
        } else if (c == '"') {
            std::string token;
            // An unterminated string runs to the end of the text, and a backslash that is the last
            // character is kept as it is; any other escaped character stands for itself, so a\"b
            // gives a"b.
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    const char next = text[++i];
                    token += next == 'n' ? '\n' : next == 't' ? '\t' : next;
                } else {
                    token += text[i];
                }
            }
            // Steps over the closing quote; when the string was unterminated, this puts i past the
            // end, which still ends the outer loop.
            ++i;
            tokens.push_back("\"" + token); // the mark tells a string from a brace
        } else {
            std::string token;
            while (i < text.size() && text[i] > ' ' && text[i] != '{' && text[i] != '}' &&
                   text[i] != '"')
                token += text[i++];
            // Bare words get the same mark as quoted strings, so path and "path" compare equal
            // after the mark is dropped.
            tokens.push_back("\"" + token);
        }
    }
    return tokens;
}

// Recognises the numbered entries of the old layout, such as "0" or "12"; an empty key is no
// number.
bool IsNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

std::filesystem::path SteamApps(const std::filesystem::path& library) {
    // Older Steam clients spelt it SteamApps.
    if (!IsFolder(library / "steamapps") && IsFolder(library / "SteamApps"))
        return library / "SteamApps";
    // The lowercase name is also the answer when neither folder exists, so probes below it simply
    // find nothing.
    return library / "steamapps";
}

} // namespace

std::string FindGameFromValveKeys(TRegistryStore& store) {
    std::string gamePath;
    TRegistry valve(store, TRegistryRoot::CurrentUser);
    // A non-empty InstallPath wins: the result is InstallPath, the separator, then hl.exe.
    if (valve.OpenKeyReadOnly("\\Software\\Valve\\Half-Life")) {
        const auto installPath = valve.ReadString("InstallPath");
        if (!installPath.empty())
            gamePath = installPath + GamePathSeparator + "hl.exe";
    }
    // The same TRegistry object is reused for the Steam key, so the first key is closed before it.
    valve.CloseKey();
    if (gamePath.empty() && valve.OpenKeyReadOnly("\\Software\\Valve\\Steam")) {
        gamePath = valve.ReadString("ModInstallPath");
        if (gamePath.size() >= 9)
            gamePath.erase(gamePath.size() - 9);
        // An empty text would probe the working folder, which means nothing.
        if (!gamePath.empty()) {
            const auto counterStrike = gamePath + "counter-strike" + GamePathSeparator + "hl.exe";
            const auto halfLife = gamePath + "half-life" + GamePathSeparator + "hl.exe";
            // counter-strike is preferred, and when neither probe exists the shortened folder
            // itself is returned.
            if (IsFile(counterStrike))
                gamePath = counterStrike;
            else if (IsFile(halfLife))
                gamePath = halfLife;
        }
    }
    return gamePath;
}

std::vector<std::filesystem::path> ParseSteamLibraryFolders(const std::string& vdf) {
    std::vector<std::filesystem::path> folders;
    const auto tokens = Tokens(vdf);
    // depth counts the braces that are open: 1 inside the root block, 2 inside a numbered library
    // entry.
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto& token = tokens[i];
        if (token == "{") {
            ++depth;
            continue;
        }
        if (token == "}") {
            --depth;
            continue;
        }
        // A key and its value are two tokens in a row with no brace between them; a token followed
        // by a brace names a block and is passed over.
        const bool hasValue = i + 1 < tokens.size() && tokens[i + 1] != "{" && tokens[i + 1] != "}";
        if (!hasValue)
            continue;
        // substr(1) drops the mark Tokens puts on strings and bare words.
        const auto key = token.substr(1);
        const auto value = tokens[i + 1].substr(1);
        // New style: "1" { "path" "..." }; old style: "1" "..." directly.
        if ((depth == 2 && key == "path") || (depth == 1 && IsNumber(key)))
            if (!value.empty())
                folders.emplace_back(value);
        // Skips the value so that it is not read as the next key. For example, "1" { "path" "/a"
        // "label" "" } adds /a, and an old-style "1" "/b" at depth 1 adds /b.
        ++i;
    }
    return folders;
}

std::vector<std::filesystem::path> SteamLibraryFolders(const std::filesystem::path& home) {
    std::vector<std::filesystem::path> libraries;
    // Keeps only existing folders and compares them after weakly_canonical, so two links to one
    // installation count once; when canonicalising fails, the path is compared as given.
    auto add = [&](const std::filesystem::path& folder) {
        if (!IsFolder(folder))
            return;
        std::error_code error;
        auto canonical = std::filesystem::weakly_canonical(folder, error);
        if (error)
            canonical = folder;
        for (const auto& known : libraries)
            if (known == canonical)
                return;
        libraries.push_back(canonical);
    };
    // Where Steam lives: its links under ~/.steam, the Debian and Ubuntu
    // package's own folder, the usual installation, Flatpak and Snap.
    const std::filesystem::path installations[] = {
        home / ".steam" / "steam",
        home / ".steam" / "root",
        home / ".steam" / "debian-installation",
        home / ".local" / "share" / "Steam",
        home / ".var" / "app" / "com.valvesoftware.Steam" / ".local" / "share" / "Steam",
        home / "snap" / "steam" / "common" / ".local" / "share" / "Steam",
    };
    for (const auto& steam : installations) {
        if (!IsFolder(steam))
            continue;
        // The installation folder is itself a library, and it is added before the folders its
        // lists name; that order decides which Half-Life FindSteamHalfLife meets first.
        add(steam);
        // Clients keep the list of libraries in either place, some in both.
        for (const auto& vdf : {SteamApps(steam) / "libraryfolders.vdf", steam / "config" / "libraryfolders.vdf"})
            if (IsFile(vdf))
                for (const auto& folder : ParseSteamLibraryFolders(ReadText(vdf)))
                    add(folder);
    }
    return libraries;
}

std::string FindSteamHalfLife(const std::filesystem::path& home, const std::string& modification) {
    // An empty home would make every probe relative to the working folder.
    if (home.empty())
        return {};
    std::string first;
    for (const auto& library : SteamLibraryFolders(home)) {
        const auto game = SteamApps(library) / "common" / "Half-Life";
        // hl.sh is tried before hl_linux, and the break below means at most one launcher per
        // library is looked at.
        for (const char* launcher : {"hl.sh", "hl_linux"}) {
            if (!IsFile(game / launcher))
                continue;
            // The Half-Life that holds the modification plays it; another one
            // is the answer only when none does.
            if (modification.empty() || IsFolder(game / modification))
                return (game / launcher).string();
            // Only the first library that has a launcher is remembered as the fallback.
            if (first.empty())
                first = (game / launcher).string();
            break;
        }
    }
    return first;
}

} // namespace orvalin
