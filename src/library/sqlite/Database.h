#pragma once
// The SQLite connection behind a TLibrary, and what its parts share.

#include "library/Library.h"
#include "library/sqlite/IndexTokenizer.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

namespace orvalin {

class TDatabase {
public:
    explicit TDatabase(const std::string& path);
    SQLite::Database Connection;
    TIndexTokenizer Tokenizer{Connection.getHandle()};
};

// What turns SQLite's errors into the library's: a file found damaged while
// in use is set aside and made anew, as one that cannot be opened is.
struct TLibraryRepair {
    [[noreturn]] static void Fail(TLibrary& library, const char* what, const SQLite::Exception& error);
};

// Runs the action; an SQLite error becomes an ELibraryError "Cannot <what> the demo library ...".
template <typename TAction> auto Guarded(TLibrary& library, const char* what, TAction action) {
    try {
        return action();
    } catch (const SQLite::Exception& e) {
        TLibraryRepair::Fail(library, what, e);
    }
}

// The columns of a TLibraryDemo, in the order ReadLibraryDemo reads them.
extern const char* const kLibraryDemoColumns;
TLibraryDemo ReadLibraryDemo(const SQLite::Statement& row);

} // namespace orvalin
