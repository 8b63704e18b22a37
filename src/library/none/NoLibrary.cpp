// A build without SQLite has no library: every TLibrary refuses to open.

#include "library/Library.h"

namespace orvalin {

// An empty but complete type, so that the destructor defaulted below can be compiled for the
// TDatabase that TLibrary keeps, though none is ever made here.
class TDatabase {};

// Callers can learn from this before opening that every library in this build will refuse to open.
bool TLibrary::Available() { return false; }

// The constructor throws every time, so no TLibrary object exists in this build and the members
// below are never reached on a live object.
TLibrary::TLibrary(const std::string& path) : DatabasePath(path) {
    throw ELibraryError("This build of Orvalin has no demo library (it was built without SQLite).");
}

TLibrary::~TLibrary() = default;

// Each of these does nothing or returns nothing; they are here only so that every member of
// TLibrary has a definition to link against.
void TLibrary::SetCacheSize(uint64_t) {}
void TLibrary::Store(const TDemoSummary&) {}
void TLibrary::Store(std::span<const TDemoSummary>) {}
void TLibrary::Forget(const std::string&) {}
void TLibrary::Forget(std::span<const std::string>) {}
void TLibrary::Move(const std::string&, const std::string&) {}
std::optional<TLibraryDemo> TLibrary::Lookup(const std::string&, const std::optional<TDemoFileStamp>&) { return std::nullopt; }
std::vector<TDemoSummary::TChat> TLibrary::ChatOf(const std::string&) { return {}; }
std::vector<TLibraryDemo> TLibrary::EntriesOfFolder(const std::string&) { return {}; }
std::vector<std::string> TLibrary::PathsBelow(const std::string&) { return {}; }
std::vector<TLibraryDemo> TLibrary::Search(const TLibraryQuery&) { return {}; }
TLibraryMatches TLibrary::Search(const TLibraryQuery&, size_t) { return {}; }
uint64_t TLibrary::DemoCount() { return 0; }
std::vector<std::string> TLibrary::Folders() { return {}; }
void TLibrary::AddFolder(const std::string&) {}
void TLibrary::RemoveFolder(const std::string&) {}

} // namespace orvalin
