/*
 * Builds a folder's demo list. ScanDemoFolder finds demo files and their stamps, MakeDemoListRow
 * turns each into a row with its size text, and SortDemoList orders the rows by comparing
 * displayed texts without regard to letter case. ListDemoFolder chains these steps, and
 * DemoRowOfFile makes one row for a single path the same way.
 */
#include "app/folder/DemoList.h"

#include "platform/text/AsciiText.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace orvalin {

namespace {

// 1234567 gives lead 1 (7 % 3), then ",234" and ",567", so "1,234,567"; 123456 gives lead 3 and
// "123,456".
std::string GroupThousands(uint64_t value, std::string_view separator) {
    std::string digits = std::to_string(value);
    std::string grouped;
    const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    grouped.append(digits, 0, lead);
    for (size_t i = lead; i < digits.size(); i += 3) {
        grouped.append(separator);
        grouped.append(digits, i, 3);
    }
    return grouped;
}

} // namespace

std::string FormatDemoSize(int64_t size, std::string_view thousandsSeparator) {
    if (size == -1)
        return "n/a";
    if (size < 0)
        return {};
    if (size == 0)
        return "0KB";
    if (size < 1024)
        return "1KB";
    // Whole kilobytes, a half rounding up.
    const uint64_t kilobytes = (static_cast<uint64_t>(size) + 512) / 1024;
    std::string text = GroupThousands(kilobytes, thousandsSeparator);
    // Padding lines up short sizes: 1536 bytes gives (1536 + 512) / 1024 = 2 and "  2KB"; 1535
    // bytes gives 1.
    if (text.size() < 3)
        text.insert(0, 3 - text.size(), ' ');
    return text + "KB";
}

int CompareDemoListTexts(std::string_view a, std::string_view b) { return AsciiCompareIgnoreCase(a, b); }

int ListView1Compare(const TDemoListRow& a, const TDemoListRow& b, int sortColumn) {
    if (sortColumn == 0)
        return CompareDemoListTexts(a.Caption, b.Caption);
    // Column 1 is Size and column 4 is Server. A column outside 1..4 makes every pair equal, so
    // the stable sort keeps the rows' order.
    const int cell = sortColumn - 1;
    // A column without a cell in the row compares as an empty text.
    // Both branches are views: a std::string branch would make a temporary copy.
    const bool known = cell >= 0 && cell < TDemoListRow::CellCount;
    const std::string_view textA = known ? std::string_view(a.SubItems[cell]) : std::string_view();
    const std::string_view textB = known ? std::string_view(b.SubItems[cell]) : std::string_view();
    return CompareDemoListTexts(textA, textB);
}

void SortDemoList(std::vector<TDemoListRow>& rows, int sortColumn) {
    std::stable_sort(rows.begin(), rows.end(), [sortColumn](const TDemoListRow& a, const TDemoListRow& b) {
        return ListView1Compare(a, b, sortColumn) < 0;
    });
}

// The length check keeps substr in range: "A.DEM" passes, ".dem" fails as hidden and "dem" as too
// short.
bool IsDemoFileName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.size() < 4)
        return false;
    return CompareDemoListTexts(name.substr(name.size() - 4), ".DEM") == 0;
}

// Size and time come from two separate calls; if either fails, the result is none.
std::optional<TDemoFileStamp> ReadDemoFileStamp(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const uintmax_t size = fs::file_size(fs::path(path), error);
    if (error)
        return std::nullopt;
    const fs::file_time_type modified = fs::last_write_time(fs::path(path), error);
    if (error)
        return std::nullopt;
    return TDemoFileStamp{static_cast<int64_t>(size), static_cast<int64_t>(modified.time_since_epoch().count())};
}

bool ScanDemoFolder(const std::string& folder,
                    const std::function<bool(const TDemoFileEntry&)>& found,
                    const std::atomic<bool>* stop) {
    namespace fs = std::filesystem;
    std::error_code error;
    // An unopenable folder returns false without calling found. An error during iteration ends the
    // listing early, but the call still returns true with what was found.
    fs::directory_iterator it(fs::path(folder), error);
    if (error)
        return false;

    // All matching files are gathered and sorted before found is first called, so stop and a false
    // from found only cut the callback loop.
    std::vector<TDemoFileEntry> files;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;
        const std::string name = it->path().filename().string();
        if (!IsDemoFileName(name))
            continue;
        // status() follows a symbolic link: a link to a file counts as the file.
        std::error_code statusError;
        if (!fs::is_regular_file(it->status(statusError)) || statusError)
            continue;
        const std::optional<TDemoFileStamp> stamp = ReadDemoFileStamp(it->path().string());
        if (!stamp)
            continue;
        files.push_back({name, it->path().string(), stamp->Size, stamp->ModifiedTime});
    }
    // The file system returns names in no useful order; the bytes of the name
    // give every scan of the same folder the same order.
    std::sort(files.begin(), files.end(),
              [](const TDemoFileEntry& a, const TDemoFileEntry& b) { return a.Name < b.Name; });
    for (const TDemoFileEntry& file : files) {
        if (stop && stop->load())
            break;
        if (!found(file))
            break;
    }
    return true;
}

TDemoListRow MakeDemoListRow(const TDemoFileEntry& file, std::string_view thousandsSeparator) {
    TDemoListRow row;
    row.Caption = file.Name;
    row.SubItems[TDemoListRow::Size] = FormatDemoSize(file.Size, thousandsSeparator);
    row.Path = file.Path;
    row.FileSize = file.Size;
    return row;
}

// found always returns true here, so every scanned file becomes a row. The column sort then
// replaces the byte order, and ties keep the byte order.
std::vector<TDemoListRow> ListDemoFolder(const std::string& folder,
                                         std::string_view thousandsSeparator,
                                         int sortColumn, bool* ok) {
    std::vector<TDemoListRow> rows;
    const bool listed = ScanDemoFolder(folder, [&](const TDemoFileEntry& file) {
        rows.push_back(MakeDemoListRow(file, thousandsSeparator));
        return true;
    });
    if (ok)
        *ok = listed;
    SortDemoList(rows, sortColumn);
    return rows;
}

// An unreadable size shows "n/a" (size -1), and the separator is fixed to ",".
TDemoListRow DemoRowOfFile(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    TDemoFileEntry file;
    file.Name = std::filesystem::path(path).filename().string();
    file.Path = path;
    file.Size = error ? -1 : static_cast<int64_t>(size);
    return MakeDemoListRow(file, ",");
}

} // namespace orvalin
