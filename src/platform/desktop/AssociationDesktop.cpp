/*
 * Builds and keeps the freedesktop.org side of the .dem association: a .desktop entry, a
 * shared-mime-info XML package and the type's entries in the user's mimeapps.list. Pure text
 * helpers (Lines, FindEntry, Items, EntryLine) rewrite mimeapps.list line by line so that
 * unrelated lines survive; MimeAppsWithDefault, MimeAppsWithout and MimeAppsDefaultIs are built on
 * them and need no files. WriteDesktopAssociation, HasDesktopAssociation and
 * RemoveDesktopAssociation read and save the real files, write a file only when its text differs,
 * and rerun the desktop tools only after a change. On Windows the three file functions do nothing,
 * and the check reports true.
 */
#include "platform/desktop/AssociationDesktop.h"

#include "platform/text/AsciiText.h"
#include "platform/Registry.h"

#ifndef _WIN32
#include "platform/AtomicFile.h"
#include "platform/DesktopTools.h"
#endif

#include <algorithm>
#include <sstream>
#include <vector>

namespace orvalin {

namespace {

// Written as the entry's last key; HasDesktopAssociation and RemoveDesktopAssociation accept or
// delete a .desktop file only when it contains this text.
constexpr const char* DesktopMark = "X-Orvalin-Association=true";
// Appears in the package's XML comment; a package without it is neither counted as the program's
// nor removed.
constexpr const char* PackageMark = "Written by Orvalin";
// FindEntry compares these with trimmed lines exactly, case included.
constexpr const char* DefaultSection = "[Default Applications]";
constexpr const char* AddedSection = "[Added Associations]";

// Strips spaces, tabs and carriage returns at both ends; an all-blank line gives the empty string,
// and " a=b\r" gives "a=b".
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// Splits at '\n' only, and a final newline adds no empty line, so Join after Lines ends text that
// lacked a final newline with one; a '\r' stays on its line until Trim drops it.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// A header is any line whose first non-blank character is '['; the closing bracket is not checked.
bool IsSection(const std::string& line) {
    return Trim(line).starts_with("[");
}

// The line of the type's entry in a section, or -1; sectionEnd is where the
// section's last entry ends (or the header, when it has none), -1 when the
// section is missing.
struct TEntryPlace {
    long Entry = -1;
    long SectionEnd = -1;
};

// One pass over the file: inside holds only between the matching header and the next header.
// SectionEnd moves to each non-blank line inside, so a new entry goes after the last entry and not
// after trailing blank lines. Entry keeps the last match, so a type listed twice resolves to the
// later line. Example: "[Default Applications]", "a/b=x.desktop;", "" with mimeType "a/b" give
// Entry 1 and SectionEnd 1.
TEntryPlace FindEntry(const std::vector<std::string>& lines, const std::string& section,
                      const std::string& mimeType) {
    TEntryPlace place;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto line = Trim(lines[i]);
        if (IsSection(line)) {
            inside = line == section;
            if (inside)
                place.SectionEnd = static_cast<long>(i);
            continue;
        }
        if (!inside)
            continue;
        if (!line.empty())
            place.SectionEnd = static_cast<long>(i);
        const auto equals = line.find('=');
        // Keys are compared after trimming, so "a/b = x;" matches "a/b".
        if (equals != std::string::npos && Trim(line.substr(0, equals)) == mimeType)
            place.Entry = static_cast<long>(i);
    }
    return place;
}

// Takes what follows the first '=', splits it at ';', trims each part and drops empty ones:
// "t=a.desktop; ;b.desktop;" gives a.desktop and b.desktop.
std::vector<std::string> Items(const std::string& line) {
    std::vector<std::string> items;
    std::istringstream in(line.substr(line.find('=') + 1));
    for (std::string item; std::getline(in, item, ';');)
        if (auto trimmed = Trim(item); !trimmed.empty())
            items.push_back(trimmed);
    return items;
}

// Each item is followed by ';'; with no items the line is just "type=".
std::string EntryLine(const std::string& mimeType, const std::vector<std::string>& items) {
    std::string line = mimeType + "=";
    for (const auto& item : items)
        line += item + ";";
    return line;
}

// Whether the section whose header is at line `header` holds no entry.
bool SectionIsEmpty(const std::vector<std::string>& lines, std::size_t header) {
    // Scans from the line after the header to the next header or the file's end; whitespace-only
    // lines do not count as entries.
    for (std::size_t i = header + 1; i < lines.size() && !IsSection(lines[i]); ++i)
        if (!Trim(lines[i]).empty())
            return false;
    return true;
}

// The header line of the section the given line is in, or -1.
long SectionHeaderOf(const std::vector<std::string>& lines, long line) {
    // Steps back from the given line, which is included; a negative start returns -1 at once.
    for (long i = line; i >= 0; --i)
        if (IsSection(lines[static_cast<std::size_t>(i)]))
            return i;
    return -1;
}

// Backslash, newline, tab and carriage return become two-character escapes so that the value stays
// on its one key line; "a\b" becomes "a\\b", and spaces stay as they are.
std::string DesktopString(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

#ifndef _WIN32 // the files exist on freedesktop.org desktops only

// Escapes the characters that could end an attribute or element in the package text; single quotes
// pass through since every attribute is in double quotes.
std::string XmlText(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Exec holds the quoted program followed by %f, so the desktop passes one file path; MimeType ends
// with ';' as a list, and the mark goes last.
std::string DesktopEntryText(const TDesktopFileType& type, const std::string& name,
                             const std::string& programPath, const std::string& description) {
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + DesktopString(name) + "\n";
    text += "Comment=" + DesktopString(description) + "\n";
    text += "Exec=" + DesktopExecArgument(programPath) + " %f\n";
    text += "Terminal=false\n";
    text += "MimeType=" + type.MimeType + ";\n";
    text += "Categories=Game;Utility;\n";
    text += std::string(DesktopMark) + "\n";
    return text;
}

// The type is recognised by a string match at offset 0 with priority 50 and by the glob; the mark
// sits in the comment so that Contains can find it.
std::string MimePackageText(const TDesktopFileType& type, const std::string& description) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<!-- " + std::string(PackageMark) + " for its " + XmlText(type.Glob) +
            " association; removed with it. -->\n";
    text += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    text += "  <mime-type type=\"" + type.MimeType + "\">\n";
    text += "    <comment>" + XmlText(description) + "</comment>\n";
    text += "    <magic priority=\"50\">\n";
    text += "      <match type=\"string\" value=\"" + XmlText(type.Magic) + "\" offset=\"0\"/>\n";
    text += "    </magic>\n";
    text += "    <glob pattern=\"" + XmlText(type.Glob) + "\"/>\n";
    text += "  </mime-type>\n";
    text += "</mime-info>\n";
    return text;
}

#endif

} // namespace

// Only ".dem", in any letter case, with a non-empty ProgID gives a type. The file names are the
// lowered ProgID, so "Orvalin" gives orvalin.desktop and orvalin.xml, while ApplicationName keeps
// its case.
std::optional<TDesktopFileType> DesktopTypeFor(const std::string& extension,
                                               const std::string& progId) {
    if (!AsciiEqualsIgnoreCase(extension, ".dem") || progId.empty())
        return std::nullopt;
    const auto base = AsciiLower(progId);
    return TDesktopFileType{"application/x-hl-demo", "*.dem",      "HLDEMO", progId,
                            base + ".desktop",       base + ".xml"};
}

// The entry and the package go under env.DataHome, the list under env.ConfigHome; UpdateDatabases
// runs its tools on the same two data-home folders.
std::filesystem::path DesktopEntryPath(const TUserEnvironment& env, const TDesktopFileType& type) {
    return env.DataHome / "applications" / type.DesktopFile;
}

std::filesystem::path MimePackagePath(const TUserEnvironment& env, const TDesktopFileType& type) {
    return env.DataHome / "mime" / "packages" / type.PackageFile;
}

std::filesystem::path MimeAppsListPath(const TUserEnvironment& env) {
    return env.ConfigHome / "mimeapps.list";
}

std::string DesktopExecArgument(const std::string& programPath) {
    // Inside a quoted argument ", `, $ and \ take a backslash; then the value
    // as a whole escapes its backslashes again, and % is doubled.
    std::string quoted = "\"";
    for (char c : programPath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    // Example: /g/a$b is "/g/a\$b" in quotes after the first pass and "/g/a\\$b" after this one; a
    // % in the path comes out as %%, so it is not read as a field code like %f.
    for (char c : DesktopString(quoted))
        value += c == '%' ? std::string("%%") : std::string(1, c);
    return value;
}

std::string MimeAppsWithDefault(const std::string& text, const std::string& mimeType,
                                const std::string& desktopFile, bool takeDefault) {
    auto lines = Lines(text);
    // Adds a missing section at the file's end with one entry, after a blank line unless the file
    // is empty or already ends blank; MimeAppsWithout removes that blank line again together with
    // the section.
    const auto appendSection = [&](const char* section) {
        if (!lines.empty() && !Trim(lines.back()).empty())
            lines.emplace_back();
        lines.emplace_back(section);
        lines.push_back(EntryLine(mimeType, {desktopFile}));
    };
    // Taken, the default goes first and the programs that were there stay
    // behind it, so that removing ours gives them the type back.
    auto place = FindEntry(lines, DefaultSection, mimeType);
    if (place.Entry >= 0) {
        auto items = Items(lines[place.Entry]);
        // An existing entry changes only when asked to take the default or when it lists nothing,
        // so another program's default is otherwise left alone. Erasing first keeps the program
        // from appearing twice: "t=a;x;" with x taken becomes "t=x;a;".
        if (takeDefault || items.empty()) {
            items.erase(std::remove(items.begin(), items.end(), desktopFile), items.end());
            items.insert(items.begin(), desktopFile);
            lines[place.Entry] = EntryLine(mimeType, items);
        }
    } else if (place.SectionEnd >= 0) {
        // The section exists without the type: the entry goes right after the section's last
        // non-blank line, and the program becomes the only default even without takeDefault.
        lines.insert(lines.begin() + place.SectionEnd + 1, EntryLine(mimeType, {desktopFile}));
    } else {
        appendSection(DefaultSection);
    }

    // A handler of the type either way: first when the default, else last.
    place = FindEntry(lines, AddedSection, mimeType);
    if (place.Entry >= 0) {
        auto items = Items(lines[place.Entry]);
        // Already listed, the handler keeps its place; otherwise "t=a;" becomes "t=x;a;" when
        // taking the default and "t=a;x;" when not.
        if (std::find(items.begin(), items.end(), desktopFile) == items.end()) {
            items.insert(takeDefault ? items.begin() : items.end(), desktopFile);
            lines[place.Entry] = EntryLine(mimeType, items);
        }
    } else if (place.SectionEnd >= 0) {
        lines.insert(lines.begin() + place.SectionEnd + 1, EntryLine(mimeType, {desktopFile}));
    } else {
        appendSection(AddedSection);
    }
    return Join(lines);
}

std::string MimeAppsWithout(const std::string& text, const std::string& mimeType,
                            const std::string& desktopFile) {
    auto lines = Lines(text);
    bool changed = false;
    // Each section is handled on its own, and FindEntry runs again for the second because erasing
    // lines in the first shifts positions.
    for (const char* section : {DefaultSection, AddedSection}) {
        const auto place = FindEntry(lines, section, mimeType);
        if (place.Entry < 0)
            continue;
        auto items = Items(lines[place.Entry]);
        const auto end = std::remove(items.begin(), items.end(), desktopFile);
        // The program is not in this entry, so its line stays byte for byte.
        if (end == items.end())
            continue;
        items.erase(end, items.end());
        changed = true;
        // Other programs remain in their order, so a default the program was put ahead of becomes
        // first again.
        if (!items.empty()) {
            lines[place.Entry] = EntryLine(mimeType, items);
            continue;
        }
        lines.erase(lines.begin() + place.Entry);
        // A section that only our entry filled goes with it (with the blank
        // line that was put before it); sections empty before stay.
        const long header = SectionHeaderOf(lines, place.Entry - 1);
        if (header >= 0 && SectionIsEmpty(lines, static_cast<std::size_t>(header))) {
            auto last = static_cast<std::size_t>(header) + 1;
            while (last < lines.size() && !IsSection(lines[last]))
                ++last;
            auto first = static_cast<std::size_t>(header);
            if (first > 0 && Trim(lines[first - 1]).empty())
                --first;
            lines.erase(lines.begin() + static_cast<long>(first),
                        lines.begin() + static_cast<long>(last));
        }
    }
    // Unchanged input comes back as given, without Join's newline ending, so a caller can compare
    // with the old text to see whether anything changed.
    if (!changed)
        return text;
    return Join(lines);
}

// Only the first item of the type's entry under Default Applications counts; a missing section or
// entry, or an empty list, gives false.
bool MimeAppsDefaultIs(const std::string& text, const std::string& mimeType,
                       const std::string& desktopFile) {
    const auto lines = Lines(text);
    const auto place = FindEntry(lines, DefaultSection, mimeType);
    if (place.Entry < 0)
        return false;
    const auto items = Items(lines[place.Entry]);
    return !items.empty() && items.front() == desktopFile;
}

#ifndef _WIN32

namespace {

// Any read result other than Ok counts as a missing file and gives empty text.
std::string ReadOrEmpty(const std::filesystem::path& file, bool& exists) {
    std::string text, error;
    exists = ReadWholeFile(file, text, error) == TFileReadResult::Ok;
    return exists ? text : std::string();
}

bool Contains(const std::filesystem::path& file, const std::string& mark) {
    bool exists = false;
    const auto text = ReadOrEmpty(file, exists);
    return exists && text.find(mark) != std::string::npos;
}

// Saves the text unless the file holds it already; true when it changed. A
// file the user keeps as a link (dotfiles) is written through it, and an
// existing file keeps its mode.
bool Save(const std::filesystem::path& file, const std::string& text) {
    bool exists = false;
    // The check needs exists too: a missing file also reads as empty, and an empty text must still
    // create it.
    if (ReadOrEmpty(file, exists) == text && exists)
        return false;
    std::string error;
    if (!ReplaceFileContents(file, text, error))
        throw ERegistryError("The .dem association could not be saved: " + error);
    return true;
}

// A file that is missing, or whose existence cannot be checked, gives false without an error; only
// a failed removal raises.
bool Remove(const std::filesystem::path& file) {
    std::error_code missing;
    if (!std::filesystem::exists(file, missing))
        return false;
    std::string error;
    if (!RemoveFile(file, error))
        throw ERegistryError("The .dem association could not be removed: " + error);
    return true;
}

void UpdateDatabases(const TUserEnvironment& env) {
    if (!env.RunDesktopTools)
        return;
    // Without the tools the files alone still serve desktops that read them.
    std::error_code error;
    // Each tool runs only on a folder that exists.
    if (std::filesystem::is_directory(env.DataHome / "mime" / "packages", error))
        RunDesktopTool("update-mime-database", env.DataHome / "mime", env.DataHome);
    if (std::filesystem::is_directory(env.DataHome / "applications", error))
        RunDesktopTool("update-desktop-database", env.DataHome / "applications", env.DataHome);
}

} // namespace

void WriteDesktopAssociation(const TUserEnvironment& env, const TDesktopFileType& type,
                             const std::string& programPath, const std::string& description,
                             bool takeDefault) {
    // Package, entry and list are saved in that order. Save stands before each || so that every
    // file is written even after an earlier one changed. A throwing Save leaves the files saved
    // before it in place and skips the database update.
    bool changed = Save(MimePackagePath(env, type), MimePackageText(type, description));
    changed = Save(DesktopEntryPath(env, type),
                   DesktopEntryText(type, type.ApplicationName, programPath, description)) ||
              changed;
    bool exists = false;
    // A missing list reads as empty, and MimeAppsWithDefault then builds both sections from
    // nothing.
    const auto list = ReadOrEmpty(MimeAppsListPath(env), exists);
    changed =
        Save(MimeAppsListPath(env),
             MimeAppsWithDefault(list, type.MimeType, type.DesktopFile, takeDefault)) ||
        changed;
    if (changed)
        UpdateDatabases(env);
}

bool HasDesktopAssociation(const TUserEnvironment& env, const TDesktopFileType& type) {
    // All three must hold: the entry with its mark, the package with its mark, and the program
    // first among the type's defaults; another program taking the default makes this false.
    if (!Contains(DesktopEntryPath(env, type), DesktopMark) ||
        !Contains(MimePackagePath(env, type), PackageMark))
        return false;
    bool exists = false;
    const auto list = ReadOrEmpty(MimeAppsListPath(env), exists);
    return MimeAppsDefaultIs(list, type.MimeType, type.DesktopFile);
}

void RemoveDesktopAssociation(const TUserEnvironment& env, const TDesktopFileType& type) {
    bool changed = false;
    // Each file goes only when it carries its mark, so a file of the same name written by another
    // program stays.
    if (Contains(DesktopEntryPath(env, type), DesktopMark))
        changed = Remove(DesktopEntryPath(env, type)) || changed;
    if (Contains(MimePackagePath(env, type), PackageMark))
        changed = Remove(MimePackagePath(env, type)) || changed;
    bool exists = false;
    const auto list = ReadOrEmpty(MimeAppsListPath(env), exists);
    if (exists) {
        const auto kept = MimeAppsWithout(list, type.MimeType, type.DesktopFile);
        if (kept != list) {
            changed = true;
            std::error_code error;
            // When only blanks are left, the list file itself is removed, unless it is a symbolic
            // link, which instead gets the blank text written through it.
            if (Trim(kept).empty() && !std::filesystem::is_symlink(MimeAppsListPath(env), error))
                Remove(MimeAppsListPath(env));
            else
                Save(MimeAppsListPath(env), kept);
        }
    }
    if (changed)
        UpdateDatabases(env);
}

#else

void WriteDesktopAssociation(const TUserEnvironment&, const TDesktopFileType&, const std::string&,
                             const std::string&, bool) {}
// Reports true, so this side never makes a combined check fail.
bool HasDesktopAssociation(const TUserEnvironment&, const TDesktopFileType&) {
    return true;
}
void RemoveDesktopAssociation(const TUserEnvironment&, const TDesktopFileType&) {}

#endif

} // namespace orvalin
