// Opening the library: the schema, WAL with a busy wait, and an unusable file
// set aside for a new library.

#include "library/sqlite/Database.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace orvalin {
namespace {

// 2: the chat's words beside the other words of each demo (1 indexed them per line).
// 3: the words of the index in a table of their own (index_words).
// 4: the index keeps the lists of the prefixes of 2 to 8 characters.
constexpr int kSchemaVersion = 4;
// How long a write waits while another program writes.
constexpr int kBusyWaitMs = 15000;

// What the readings found; made anew when the schema changes (the folders are kept).
constexpr const char* kEntriesSchema = R"sql(
CREATE TABLE demos(
    id INTEGER PRIMARY KEY,
    path TEXT NOT NULL UNIQUE,
    folder TEXT NOT NULL,
    size INTEGER NOT NULL,
    mtime INTEGER NOT NULL,
    hltv_cell TEXT NOT NULL, game_cell TEXT NOT NULL, server_cell TEXT NOT NULL,
    half_life_version TEXT NOT NULL, network_version TEXT NOT NULL, demo_version TEXT NOT NULL,
    map TEXT NOT NULL, modification TEXT NOT NULL, duration TEXT NOT NULL,
    server_name TEXT NOT NULL, max_clients TEXT NOT NULL, server_game TEXT NOT NULL,
    server_map TEXT NOT NULL, hltv TEXT NOT NULL,
    player_rows INTEGER NOT NULL,
    ended_early INTEGER NOT NULL, end_reason TEXT NOT NULL, error TEXT NOT NULL);
CREATE INDEX demos_by_folder ON demos(folder);
CREATE TABLE players(
    demo_id INTEGER NOT NULL, user_id INTEGER NOT NULL, names TEXT NOT NULL, steamid TEXT NOT NULL,
    team TEXT NOT NULL, frags INTEGER, deaths INTEGER);
CREATE INDEX players_by_demo ON players(demo_id);
CREATE TABLE chat(
    id INTEGER PRIMARY KEY, demo_id INTEGER NOT NULL, time TEXT NOT NULL, sender TEXT NOT NULL,
    text TEXT NOT NULL);
CREATE INDEX chat_by_demo ON chat(demo_id);
)sql";

// The words of each demo. A term typed in the search field is a prefix; one that starts
// hundreds of words ("player2") would have their lists merged on each search without the
// lists of its prefixes, which the index keeps for the lengths a term is typed at.
constexpr const char* kWordsIndexColumns = "players, steamids, map, server, chat";
std::string WordsIndexSchema(const char* name) {
    return std::string("CREATE VIRTUAL TABLE ") + name + " USING fts5(" + kWordsIndexColumns +
           ", tokenize='unicode61 remove_diacritics 2', prefix='2 3 4 5 6 7 8')";
}

// An index of an earlier version is made anew with the lists of the prefixes; its words are kept.
void RemakeWordsIndex(SQLite::Database& db) {
    db.exec(WordsIndexSchema("demo_words_remade"));
    db.exec(std::string("INSERT INTO demo_words_remade(rowid, ") + kWordsIndexColumns + ") SELECT rowid, " +
            kWordsIndexColumns + " FROM demo_words");
    db.exec("DROP TABLE demo_words");
    db.exec("ALTER TABLE demo_words_remade RENAME TO demo_words");
}

// Every word the index has held (a word no demo has any more only costs a look in vain).
constexpr const char* kIndexWordsSchema = "CREATE TABLE index_words(word TEXT PRIMARY KEY) WITHOUT ROWID";
// A library of version 2 has its index: its words are taken from there.
constexpr const char* kIndexWordsFromIndex = R"sql(
CREATE VIRTUAL TABLE temp.demo_words_vocabulary USING fts5vocab(main, demo_words, 'row');
INSERT INTO index_words(word) SELECT term FROM temp.demo_words_vocabulary;
DROP TABLE temp.demo_words_vocabulary;
)sql";

// What the earlier schemas had beside the folders.
constexpr const char* kDropEntries = R"sql(
DROP TRIGGER IF EXISTS chat_added;
DROP TRIGGER IF EXISTS chat_removed;
DROP TABLE IF EXISTS chat_words;
DROP TABLE IF EXISTS index_words;
DROP TABLE IF EXISTS demo_words;
DROP TABLE IF EXISTS chat;
DROP TABLE IF EXISTS players;
DROP TABLE IF EXISTS demos;
)sql";

bool HasTable(SQLite::Database& db, const char* name) {
    SQLite::Statement query(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.bind(1, name);
    return query.executeStep();
}

// Switching a new file to WAL takes it whole for a moment, and SQLite answers
// a second program that opens it then with "database is locked" at once,
// without its busy wait: that program waits here instead.
void UseWriteAheadLog(SQLite::Database& db) {
    constexpr int kStepMs = 10;
    for (int waited = 0;; waited += kStepMs) {
        try {
            if (db.execAndGet("PRAGMA journal_mode").getString() != "wal")
                db.exec("PRAGMA journal_mode = WAL");
            return;
        } catch (const SQLite::Exception& e) {
            if ((e.getErrorCode() & 0xff) != SQLITE_BUSY || waited >= kBusyWaitMs)
                throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
}

// Makes the schema in a new file; throws when the file holds something else.
void PrepareSchema(SQLite::Database& db) {
    UseWriteAheadLog(db);
    db.exec("PRAGMA synchronous = NORMAL");
    // A library in use is only read here: a search need not wait for a program that writes.
    if (db.execAndGet("PRAGMA user_version").getInt() == kSchemaVersion && HasTable(db, "demos"))
        return;
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    const int version = db.execAndGet("PRAGMA user_version").getInt();
    if (version == kSchemaVersion && HasTable(db, "demos"))
        return;
    if (version > kSchemaVersion || (version == 0 && HasTable(db, "demos")))
        throw ELibraryError("it was made by another version of the program");
    if ((version == 2 || version == 3) && HasTable(db, "demos")) {
        if (version == 2) {
            db.exec(kIndexWordsSchema);
            db.exec(kIndexWordsFromIndex);
        }
        RemakeWordsIndex(db);
    } else {
        // An earlier library: its entries are read again, its folders kept.
        db.exec(kDropEntries);
        db.exec(kEntriesSchema);
        db.exec(WordsIndexSchema("demo_words"));
        db.exec(kIndexWordsSchema);
        db.exec("CREATE TABLE IF NOT EXISTS folders(id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE)");
    }
    db.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    transaction.commit();
}

// Only a file that is no usable database is set aside; a busy or unwritable one is not ours to move.
bool IsDamage(const SQLite::Exception& error) {
    const int code = error.getErrorCode() & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

void RemoveSidecars(const std::string& path) {
    std::error_code error;
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        std::filesystem::remove(path + suffix, error);
}

} // namespace

const char* const kLibraryDemoColumns =
    "path, size, mtime, hltv_cell, game_cell, server_cell, map, modification, duration, server_name, "
    "player_rows, ended_early, end_reason";

TLibraryDemo ReadLibraryDemo(const SQLite::Statement& row) {
    TLibraryDemo demo;
    demo.Path = row.getColumn(0).getString();
    demo.Stamp.Size = row.getColumn(1).getInt64();
    demo.Stamp.ModifiedTime = row.getColumn(2).getInt64();
    demo.Cells[TDemoListRow::Hltv] = row.getColumn(3).getString();
    demo.Cells[TDemoListRow::Game] = row.getColumn(4).getString();
    demo.Cells[TDemoListRow::Server] = row.getColumn(5).getString();
    demo.Map = row.getColumn(6).getString();
    demo.Modification = row.getColumn(7).getString();
    demo.Duration = row.getColumn(8).getString();
    demo.ServerName = row.getColumn(9).getString();
    demo.Players = static_cast<uint64_t>(row.getColumn(10).getInt64());
    demo.EndedEarly = row.getColumn(11).getInt() != 0;
    demo.EndReason = row.getColumn(12).getString();
    return demo;
}

TDatabase::TDatabase(const std::string& path)
    : Connection(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_FULLMUTEX, kBusyWaitMs) {
    PrepareSchema(Connection);
}

bool TLibrary::Available() { return true; }

TLibrary::TLibrary(const std::string& path) : DatabasePath(path) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    std::string reason;
    try {
        Database = std::make_unique<TDatabase>(path);
        return;
    } catch (const SQLite::Exception& e) {
        if (!IsDamage(e))
            throw ELibraryError("Cannot open the demo library " + path + ": " + e.what());
        reason = e.what();
    } catch (const ELibraryError& e) {
        reason = e.what();
    }
    SetAsideAndRemake(reason);
}

void TLibrary::SetAsideAndRemake(const std::string& reason) {
    Database.reset();
    const std::string& path = DatabasePath;
    const std::string aside = path + ".broken";
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    if (error)
        throw ELibraryError("Cannot set aside the unusable demo library " + path + ": " + error.message());
    RemoveSidecars(path);
    SetAsideNotice = "The demo library " + path + " could not be used (" + reason + "); it was set aside as " +
                     aside + " and a new library was made.";
    try {
        Database = std::make_unique<TDatabase>(path);
    } catch (const std::exception& e) {
        throw ELibraryError("Cannot make the demo library " + path + ": " + e.what());
    }
}

void TLibraryRepair::Fail(TLibrary& library, const char* what, const SQLite::Exception& error) {
    const std::string text = std::string("Cannot ") + what + " the demo library " + library.DatabasePath + ": " +
                             error.what();
    // Damage found in use: the next use finds a new library, and the folders are indexed again.
    if (IsDamage(error)) {
        library.SetAsideAndRemake(error.what());
        throw ELibraryError(text + ". " + library.SetAsideNotice);
    }
    throw ELibraryError(text);
}

void TLibrary::SetCacheSize(uint64_t kibibytes) {
    Guarded(*this, "read", [&] { Database->Connection.exec("PRAGMA cache_size = -" + std::to_string(kibibytes)); });
}

TLibrary::~TLibrary() = default;

} // namespace orvalin
