#pragma once
// The demo list of a folder: which files are listed, their size text and the
// order of the rows. Shared by the window's list and orvalin-cli ls.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

// One row of the demo list: the caption (file name), the cells Size, HLTV,
// Game and Server, and the full path of the file.
struct TDemoListRow {
    enum Cell { Size = 0, Hltv = 1, Game = 2, Server = 3, CellCount = 4 };

    std::string Caption;
    std::string SubItems[CellCount];
    std::string Path;
    int64_t FileSize = 0;
};

// A file found by the folder scan.
struct TDemoFileEntry {
    std::string Name;
    std::string Path;
    int64_t Size = 0;
    // The file system's modification time, in its own ticks (only compared).
    int64_t ModifiedTime = 0;
};

// What tells one state of a file from another: its size and modification time.
struct TDemoFileStamp {
    int64_t Size = 0;
    int64_t ModifiedTime = 0;
    bool operator==(const TDemoFileStamp&) const = default;
};

inline TDemoFileStamp StampOf(const TDemoFileEntry& file) { return {file.Size, file.ModifiedTime}; }

// The stamp of a file now; none when it cannot be read.
std::optional<TDemoFileStamp> ReadDemoFileStamp(const std::string& path);

// The size text of a file: "n/a" for -1, empty for other negative sizes,
// "0KB" for 0, "1KB" up to 1023 bytes, else the rounded kilobytes grouped in
// thousands with the separator, padded with blanks to three characters.
std::string FormatDemoSize(int64_t size, std::string_view thousandsSeparator);

// Compares two texts as the list does: a to z as A to Z, every other byte by
// its value, a text that starts a longer one first. <0, 0 or >0.
int CompareDemoListTexts(std::string_view a, std::string_view b);

// The list's comparison: column 0 compares the captions, column n the cell
// n - 1 (every column sorts by its displayed text).
int ListView1Compare(const TDemoListRow& a, const TDemoListRow& b, int sortColumn);

// Sorts ascending by the column; rows that compare equal keep their order.
void SortDemoList(std::vector<TDemoListRow>& rows, int sortColumn);

// A name the scan lists: ends in ".dem" in any letter case and is not hidden
// (does not start with a dot).
bool IsDemoFileName(std::string_view name);

// Lists the demos of a folder: plain files (a symbolic link to a file counts
// as that file; folders, hidden files and broken links do not), in the order
// of their names' bytes. Calls found for each until it returns false or stop
// becomes true. Returns false when the folder cannot be listed.
bool ScanDemoFolder(const std::string& folder,
                    const std::function<bool(const TDemoFileEntry&)>& found,
                    const std::atomic<bool>* stop = nullptr);

// A new row for a found file: caption, size text, empty HLTV, Game and Server.
TDemoListRow MakeDemoListRow(const TDemoFileEntry& file, std::string_view thousandsSeparator);

// The demo list row of a file, as the folder scan would make it.
TDemoListRow DemoRowOfFile(const std::string& path);

// The folder's rows sorted by the column; an empty list when the folder
// cannot be listed (ok tells which).
std::vector<TDemoListRow> ListDemoFolder(const std::string& folder,
                                         std::string_view thousandsSeparator,
                                         int sortColumn = 0, bool* ok = nullptr);

} // namespace orvalin
