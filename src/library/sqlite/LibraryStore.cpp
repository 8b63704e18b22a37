// Writing and looking up the entries of demos and the library folders.

#include "platform/text/DisplayText.h"
#include "library/sqlite/Database.h"

#include <filesystem>
#include <set>

namespace orvalin {
namespace {

// The texts of the search index are what the user sees and types: UTF-8.
std::string Joined(const std::vector<TPlayerSummary>& players, std::string TPlayerSummary::*text) {
    // Skips players whose text is empty and joins the rest with newlines, each turned into display
    // UTF-8. For example, names "a", "" and "b" give "a\nb".
    std::string joined;
    for (const TPlayerSummary& player : players) {
        if ((player.*text).empty())
            continue;
        if (!joined.empty())
            joined += "\n";
        joined += DemoTextToDisplayUtf8(player.*text);
    }
    return joined;
}

// One text per folder, with or without a separator at its end.
std::string FolderKey(const std::filesystem::path& folder) {
    // Normalizes the path, then strips trailing separators but never the last character, so
    // "/games/demos/" becomes "/games/demos" while a root "/" stays "/".
    std::string key = folder.lexically_normal().string();
    while (key.size() > 1 && (key.back() == '/' || key.back() == '\\'))
        key.pop_back();
    return key;
}

// This is the key stored in demos.folder. EntriesOfFolder looks it up through FolderKey as well,
// so both sides must keep using the same function.
std::string FolderOf(const std::string& path) { return FolderKey(std::filesystem::path(path).parent_path()); }

// A path with no entry leaves everything unchanged. Words the demo added to index_words stay
// there.
void ForgetIn(SQLite::Database& db, const std::string& path) {
    SQLite::Statement find(db, "SELECT id FROM demos WHERE path = ?");
    find.bind(1, path);
    if (!find.executeStep())
        return;
    const int64_t id = find.getColumn(0).getInt64();
    // The rows of one demo are removed by its id from each table in turn, because nothing in the
    // schema removes players, chat or words along with the demo.
    for (const char* sql : {"DELETE FROM chat WHERE demo_id = ?", "DELETE FROM players WHERE demo_id = ?",
                            "DELETE FROM demo_words WHERE rowid = ?", "DELETE FROM demos WHERE id = ?"}) {
        SQLite::Statement remove(db, sql);
        remove.bind(1, id);
        remove.exec();
    }
}

// Runs inside the caller's transaction. An entry already stored for the same path is forgotten
// first, so storing a demo again replaces it under a new id and leaves no rows from the old one.
void StoreIn(TDatabase& database, const TDemoSummary& s) {
    SQLite::Database& db = database.Connection;
    ForgetIn(db, s.Path);
    SQLite::Statement demo(db, "INSERT INTO demos(path, folder, size, mtime, hltv_cell, game_cell, server_cell, "
                               "half_life_version, network_version, demo_version, map, modification, duration, "
                               "server_name, max_clients, server_game, server_map, hltv, player_rows, "
                               "ended_early, end_reason, error) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    demo.bind(1, s.Path);
    demo.bind(2, FolderOf(s.Path));
    demo.bind(3, static_cast<int64_t>(s.Stamp.Size));
    demo.bind(4, static_cast<int64_t>(s.Stamp.ModifiedTime));
    // The fourteen texts take columns 5 to 18; player_rows, ended_early, end_reason and error then
    // take 19 to 22. This order must follow the column list of the INSERT.
    int column = 5;
    for (const std::string* text :
         {&s.Cells[TDemoListRow::Hltv], &s.Cells[TDemoListRow::Game], &s.Cells[TDemoListRow::Server],
          &s.HalfLifeVersion, &s.NetworkVersion, &s.DemoVersion, &s.Map, &s.Modification, &s.Duration,
          &s.ServerName, &s.MaxClients, &s.ServerGame, &s.ServerMap, &s.Hltv})
        demo.bind(column++, *text);
    demo.bind(column++, static_cast<int64_t>(s.PlayerRows));
    demo.bind(column++, s.EndedEarly ? 1 : 0);
    demo.bind(column++, s.EndReason);
    demo.bind(column++, s.Error);
    demo.exec();
    // This id becomes the demo_id of the player and chat rows and the rowid of the words row, so a
    // rowid found by a search is a demos id.
    const int64_t id = db.getLastInsertRowid();

    SQLite::Statement player(db, "INSERT INTO players(demo_id, user_id, names, steamid, team, frags, deaths) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const TPlayerSummary& p : s.Players) {
        player.reset();
        player.bind(1, id);
        player.bind(2, static_cast<int64_t>(p.UserId));
        player.bind(3, p.Names);
        player.bind(4, p.SteamId);
        player.bind(5, p.Team);
        // An absent frag or death count is stored as NULL; both columns allow it.
        p.Frags ? player.bind(6, *p.Frags) : player.bind(6);
        p.Deaths ? player.bind(7, *p.Deaths) : player.bind(7);
        player.exec();
    }
    SQLite::Statement chat(db, "INSERT INTO chat(demo_id, time, sender, text) VALUES (?, ?, ?, ?)");
    for (const TDemoSummary::TChat& line : s.Chat) {
        chat.reset();
        chat.bind(1, id);
        chat.bind(2, line.Time);
        chat.bind(3, line.Sender);
        chat.bind(4, line.Text);
        chat.exec();
    }
    // One row of words per demo: a search finds demos, never lines.
    std::string said;
    // All chat lines go into one text, each followed by a newline, because the index holds one row
    // per demo.
    for (const TDemoSummary::TChat& line : s.Chat)
        said += line.Text + "\n";
    // The order of these texts is the order of the columns players, steamids, map, server and
    // chat, which the loop below binds to 2 through 6.
    const std::string texts[] = {Joined(s.Players, &TPlayerSummary::Names), Joined(s.Players, &TPlayerSummary::SteamId),
                                 DemoTextToDisplayUtf8(s.Map), // the header's map, as the list and the General tab show it
                                 DemoTextToDisplayUtf8(s.ServerName), said};
    SQLite::Statement words(db, "INSERT INTO demo_words(rowid, players, steamids, map, server, chat) "
                                "VALUES (?, ?, ?, ?, ?, ?)");
    words.bind(1, id);
    // Collects each distinct word of all five texts, as the index tokenizes them, so that a search
    // can look up prefixes in index_words by range.
    std::set<std::string> indexWords;
    for (int column = 0; column < 5; ++column) {
        words.bind(column + 2, texts[column]);
        database.Tokenizer.AddWords(texts[column], indexWords);
    }
    words.exec();
    // The word is the primary key, so a word some earlier demo already added is skipped rather
    // than failing.
    SQLite::Statement known(db, "INSERT OR IGNORE INTO index_words(word) VALUES (?)");
    for (const std::string& word : indexWords) {
        known.reset();
        known.bind(1, word);
        known.exec();
    }
}

} // namespace

// The single form wraps the one summary in a span, so it goes through the same transaction path as
// a batch.
void TLibrary::Store(const TDemoSummary& summary) { Store(std::span(&summary, 1)); }

void TLibrary::Store(std::span<const TDemoSummary> summaries) {
    Guarded(*this, "write to", [&] {
        // IMMEDIATE takes the write lock before any work, so the busy wait happens up front.
        // Either every summary is committed or, when one throws, the uncommitted transaction is
        // rolled back and none are.
        SQLite::Transaction transaction(Database->Connection, SQLite::TransactionBehavior::IMMEDIATE);
        for (const TDemoSummary& summary : summaries)
            StoreIn(*Database, summary);
        transaction.commit();
    });
}

void TLibrary::Forget(const std::string& path) {
    Forget(std::span(&path, 1));
}

void TLibrary::Forget(std::span<const std::string> paths) {
    Guarded(*this, "write to", [&] {
        SQLite::Transaction transaction(Database->Connection, SQLite::TransactionBehavior::IMMEDIATE);
        for (const std::string& path : paths)
            ForgetIn(Database->Connection, path);
        transaction.commit();
    });
}

// Without this check, ForgetIn(to) would delete the very entry that is being moved.
void TLibrary::Move(const std::string& from, const std::string& to) {
    if (from == to)
        return;
    Guarded(*this, "write to", [&] {
        SQLite::Database& db = Database->Connection;
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        // An entry already at the destination is removed first, because path is UNIQUE and the
        // UPDATE would otherwise fail. The moved demo keeps its id, so its players, chat and words
        // stay with it.
        ForgetIn(db, to);
        SQLite::Statement move(db, "UPDATE demos SET path = ?, folder = ? WHERE path = ?");
        move.bind(1, to);
        move.bind(2, FolderOf(to));
        move.bind(3, from);
        move.exec();
        transaction.commit();
    });
}

// Without a stamp, nothing is looked up at all.
std::optional<TLibraryDemo> TLibrary::Lookup(const std::string& path, const std::optional<TDemoFileStamp>& stamp) {
    if (!stamp)
        return std::nullopt;
    return Guarded(*this, "read", [&]() -> std::optional<TLibraryDemo> {
        SQLite::Statement query(Database->Connection,
                                std::string("SELECT ") + kLibraryDemoColumns + " FROM demos WHERE path = ?");
        query.bind(1, path);
        if (!query.executeStep())
            return std::nullopt;
        TLibraryDemo demo = ReadLibraryDemo(query);
        // A stored entry whose size or modified time differs from the file's stamp counts as not
        // being in the library.
        if (!(demo.Stamp == *stamp))
            return std::nullopt;
        return demo;
    });
}

std::vector<TDemoSummary::TChat> TLibrary::ChatOf(const std::string& path) {
    return Guarded(*this, "read", [&] {
        // Ordering by chat.id returns the lines in the order StoreIn inserted them, which is the
        // order of the summary's Chat.
        SQLite::Statement query(Database->Connection, "SELECT chat.time, chat.sender, chat.text FROM chat "
                                                      "JOIN demos ON demos.id = chat.demo_id "
                                                      "WHERE demos.path = ? ORDER BY chat.id");
        query.bind(1, path);
        std::vector<TDemoSummary::TChat> lines;
        while (query.executeStep())
            lines.push_back({query.getColumn(0).getString(), query.getColumn(1).getString(),
                             query.getColumn(2).getString()});
        return lines;
    });
}

std::vector<TLibraryDemo> TLibrary::EntriesOfFolder(const std::string& folder) {
    return Guarded(*this, "read", [&] {
        SQLite::Statement query(Database->Connection,
                                std::string("SELECT ") + kLibraryDemoColumns + " FROM demos WHERE folder = ?");
        // FolderKey makes "x/" and "x" find the same rows that FolderOf stored.
        query.bind(1, FolderKey(folder));
        std::vector<TLibraryDemo> demos;
        while (query.executeStep())
            demos.push_back(ReadLibraryDemo(query));
        return demos;
    });
}

std::vector<std::string> TLibrary::PathsBelow(const std::string& folder) {
    // The paths that start with the folder and a separator: a range of the index of paths.
    std::string first = FolderKey(folder);
    // An empty key has no range, so it returns no paths.
    if (first.empty())
        return {};
    if (first.back() != '/' && first.back() != '\\')
        first += std::filesystem::path::preferred_separator;
    std::string past = first;
    ++past.back();
    return Guarded(*this, "read", [&] {
        SQLite::Statement query(
            Database->Connection,
            "SELECT path FROM demos WHERE path >= ? AND path < ? ORDER BY path");
        query.bind(1, first);
        query.bind(2, past);
        std::vector<std::string> paths;
        while (query.executeStep())
            paths.push_back(query.getColumn(0).getString());
        return paths;
    });
}

// Counts every stored entry, including those of folders no longer listed.
uint64_t TLibrary::DemoCount() {
    return Guarded(*this, "read", [&] {
        return static_cast<uint64_t>(Database->Connection.execAndGet("SELECT count(*) FROM demos").getInt64());
    });
}

std::vector<std::string> TLibrary::Folders() {
    return Guarded(*this, "read", [&] {
        SQLite::Statement query(Database->Connection, "SELECT path FROM folders ORDER BY id");
        std::vector<std::string> folders;
        while (query.executeStep())
            folders.push_back(query.getColumn(0).getString());
        return folders;
    });
}

// Adding a folder that is already listed does nothing; Folders() returns the rows ordered by id.
void TLibrary::AddFolder(const std::string& folder) {
    Guarded(*this, "write to", [&] {
        SQLite::Statement insert(Database->Connection, "INSERT OR IGNORE INTO folders(path) VALUES (?)");
        insert.bind(1, folder);
        insert.exec();
    });
}

// Only the folder's row is removed; entries of demos under it stay until they are forgotten.
void TLibrary::RemoveFolder(const std::string& folder) {
    Guarded(*this, "write to", [&] {
        SQLite::Statement remove(Database->Connection, "DELETE FROM folders WHERE path = ?");
        remove.bind(1, folder);
        remove.exec();
    });
}

} // namespace orvalin
