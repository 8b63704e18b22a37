// A search of the library: the demos whose words (players, SteamIDs, map,
// server, chat) match every term, from one full-text index.

#include "library/sqlite/Database.h"

namespace orvalin {
namespace {

// The term as an FTS5 phrase that may end in the middle of a word: "de dust"*.
std::string PhrasePrefix(const std::string& text) {
    std::string phrase = "\"";
    for (char c : text) {
        if (c == '"')
            phrase += "\"\"";
        else
            phrase.push_back(c);
    }
    return phrase + "\"*";
}

// The term as a part of one FTS5 query: the phrase, narrowed to its column.
std::string TermMatch(const TSearchTerm& term) {
    const std::string phrase = PhrasePrefix(term.Text);
    switch (term.Field) {
    case TSearchField::Player: return "players : " + phrase;
    case TSearchField::SteamId: return "steamids : " + phrase;
    case TSearchField::Map: return "map : " + phrase;
    case TSearchField::Server: return "server : " + phrase;
    case TSearchField::Chat: return "chat : " + phrase;
    case TSearchField::Any: break;
    }
    return phrase;
}

} // namespace

std::vector<TLibraryDemo> TLibrary::Search(const TLibraryQuery& query) {
    if (query.Terms.empty())
        return {};
    // One full-text query for every term: the index intersects them itself.
    std::string match;
    for (const TSearchTerm& term : query.Terms)
        match += (match.empty() ? "" : " AND ") + TermMatch(term);
    const std::string sql = std::string("SELECT ") + kLibraryDemoColumns +
                            " FROM demos WHERE id IN (SELECT rowid FROM demo_words WHERE demo_words MATCH ?)"
                            " ORDER BY path";
    return Guarded(*this, "search", [&] {
        SQLite::Statement statement(Database->Connection, sql);
        statement.bind(1, match);
        std::vector<TLibraryDemo> demos;
        while (statement.executeStep())
            demos.push_back(ReadLibraryDemo(statement));
        return demos;
    });
}

} // namespace orvalin
