#pragma once
// The demo library: what complete readings found about every demo read so
// far, kept in one database file shared by the window and orvalin-cli, and
// the folders whose demos it indexes. Each TLibrary is one connection; use
// one per thread. Several programs may write at once (each write waits for
// the others).

#include "app/reading/DemoSummary.h"
#include "library/SearchQuery.h"

#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvalin {

class ELibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the library knows of one demo: enough for a row of the demo list and
// the lines of a search result. Texts keep the demo's bytes.
struct TLibraryDemo {
    std::string Path;
    TDemoFileStamp Stamp;
    std::string Cells[TDemoListRow::CellCount]; // HLTV, Game, Server (Size unused)
    std::string Map;
    std::string Modification;
    std::string Duration;
    std::string ServerName;
    uint64_t Players = 0;
    bool EndedEarly = false;
    std::string EndReason;
    // Set by a search that looks at the files: neither the file nor its folder
    // is there (a disk not mounted, a folder moved away), so it may come back.
    bool Unreachable = false;
};

// The first demos of a search, by path, and how many demos match in all.
struct TLibraryMatches {
    std::vector<TLibraryDemo> Demos;
    uint64_t Total = 0;
};

class TDatabase;

class TLibrary {
public:
    // Opens the database at path, making it (and its folder) when missing. A
    // file that is not a library this program can use is renamed aside and a
    // new library made in its place; Notice then tells so. Throws
    // ELibraryError when no library can be had (also in a build without one).
    explicit TLibrary(const std::string& path);
    ~TLibrary();
    TLibrary(const TLibrary&) = delete;
    TLibrary& operator=(const TLibrary&) = delete;

    // False in a build made without SQLite: every TLibrary then throws.
    static bool Available();

    const std::string& Path() const { return DatabasePath; }
    // Keeps up to kibibytes of the file's pages in memory between uses: a
    // program that searches again and again (the window) reads the word lists
    // once; a short one (orvalin-cli) reads each page once anyway and would
    // only pay for the memory (the default is 2 MiB).
    void SetCacheSize(uint64_t kibibytes);
    // Why an unusable file was set aside when this library was opened, or empty.
    const std::string& Notice() const { return SetAsideNotice; }

    // Writes the summary's entry, replacing the one of the same path.
    void Store(const TDemoSummary& summary);
    // Writes the entries in one go (all or none).
    void Store(std::span<const TDemoSummary> summaries);
    // Forgets the entry of the path (a file that is gone).
    void Forget(const std::string& path);
    // Forgets the entries of the paths in one go (all or none).
    void Forget(std::span<const std::string> paths);
    // The entry of from answers for to from now on (the file was renamed or
    // moved); an entry of to is replaced.
    void Move(const std::string& from, const std::string& to);
    // The entry of the path when the file still has the stamp it was read with
    // (none for a file that has no stamp).
    std::optional<TLibraryDemo> Lookup(const std::string& path, const std::optional<TDemoFileStamp>& stamp);
    // The chat lines kept for the path, in the order they were said.
    std::vector<TDemoSummary::TChat> ChatOf(const std::string& path);
    // Every entry of a demo directly inside the folder (stamps not compared).
    std::vector<TLibraryDemo> EntriesOfFolder(const std::string& folder);
    // The paths of the entries below the folder, at any depth, in byte order.
    std::vector<std::string> PathsBelow(const std::string& folder);
    // The demos that match every term, ordered by path.
    std::vector<TLibraryDemo> Search(const TLibraryQuery& query);
    // The first limit of those demos by path, and how many there are: a
    // search that matches most of the library reads only the rows it shows.
    TLibraryMatches Search(const TLibraryQuery& query, size_t limit);
    uint64_t DemoCount();

    // The library folders, in the order they were added.
    std::vector<std::string> Folders();
    void AddFolder(const std::string& folder);
    void RemoveFolder(const std::string& folder);

private:
    friend struct TLibraryRepair;
    // Renames the unusable file aside (with why in Notice) and makes a new library in its place.
    void SetAsideAndRemake(const std::string& reason);

    std::string DatabasePath;
    std::string SetAsideNotice;
    std::unique_ptr<TDatabase> Database;
};

} // namespace orvalin
