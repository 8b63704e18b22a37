#pragma once
// The SQLite connection behind a TLibrary, and what its parts share.

#include "library/Library.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

namespace orvalin {

class TDatabase {
public:
    explicit TDatabase(const std::string& path);
    SQLite::Database Connection;
};

// The columns of a TLibraryDemo, in the order ReadLibraryDemo reads them.
extern const char* const kLibraryDemoColumns;
TLibraryDemo ReadLibraryDemo(const SQLite::Statement& row);

} // namespace orvalin
