// A search of the library: each term a set of demos from the full-text
// indexes of the demos' words and of the chat, a demo found in every set.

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

constexpr const char* kDemoWords = "SELECT rowid FROM demo_words WHERE demo_words MATCH ?";
constexpr const char* kChatWords =
    "SELECT demo_id FROM chat WHERE id IN (SELECT rowid FROM chat_words WHERE chat_words MATCH ?)";

struct TTermSql {
    std::string Sql;
    std::vector<std::string> Matches;
};

TTermSql TermSql(const TSearchTerm& term) {
    const std::string phrase = PhrasePrefix(term.Text);
    switch (term.Field) {
    case TSearchField::Player: return {kDemoWords, {"players : " + phrase}};
    case TSearchField::SteamId: return {kDemoWords, {"steamids : " + phrase}};
    case TSearchField::Map: return {kDemoWords, {"map : " + phrase}};
    case TSearchField::Server: return {kDemoWords, {"server : " + phrase}};
    case TSearchField::Chat: return {kChatWords, {phrase}};
    case TSearchField::Any: break;
    }
    return {std::string(kDemoWords) + " UNION " + kChatWords, {phrase, phrase}};
}

} // namespace

std::vector<TLibraryDemo> TLibrary::Search(const TLibraryQuery& query) {
    if (query.Terms.empty())
        return {};
    std::string sql = std::string("SELECT ") + kLibraryDemoColumns + " FROM demos WHERE ";
    std::vector<std::string> matches;
    for (const TSearchTerm& term : query.Terms) {
        TTermSql part = TermSql(term);
        if (!matches.empty())
            sql += " AND ";
        sql += "id IN (" + part.Sql + ")";
        matches.insert(matches.end(), part.Matches.begin(), part.Matches.end());
    }
    sql += " ORDER BY path";
    return Guarded(*this, "search", [&] {
        SQLite::Statement statement(Database->Connection, sql);
        for (size_t i = 0; i < matches.size(); ++i)
            statement.bind(static_cast<int>(i + 1), matches[i]);
        std::vector<TLibraryDemo> demos;
        while (statement.executeStep())
            demos.push_back(ReadLibraryDemo(statement));
        return demos;
    });
}

} // namespace orvalin
