// A term matches the words of the index it starts. Asked as a prefix of a
// length the index keeps no list for, FTS5 copies the lists of all those words
// before it intersects anything, which for a word said in most demos
// ("cheater") costs more than the rest of the search; a term that starts a few
// words (found in index_words by range) is asked as those words instead, whose
// lists the intersection skips through.

#include "library/sqlite/SearchExpression.h"

#include "platform/text/AsciiText.h"

namespace orvalin {
namespace {

// More words than this are asked as a prefix: the union of many lists costs as much as their copy.
constexpr int kMostStartedWords = 32;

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

// ASCII letters and digits only: one word of the index, as the tokenizer folds it (lower case).
std::optional<std::string> SingleIndexWord(const std::string& text) {
    std::string word;
    for (char c : text) {
        const char lower = AsciiLowerChar(c);
        if (!((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')))
            return std::nullopt;
        word.push_back(lower);
    }
    return word;
}

// The words of the index that start with the word, at most one more than kMostStartedWords.
std::vector<std::string> StartedWords(SQLite::Database& db, const std::string& word) {
    std::string end = word;
    ++end.back(); // a letter or digit: the next character is still one byte
    SQLite::Statement query(db, "SELECT word FROM index_words WHERE word >= ? AND word < ? LIMIT ?");
    query.bind(1, word);
    query.bind(2, end);
    query.bind(3, kMostStartedWords + 1);
    std::vector<std::string> words;
    while (query.executeStep())
        words.push_back(query.getColumn(0).getString());
    return words;
}

const char* ColumnOf(TSearchField field) {
    switch (field) {
    case TSearchField::Player: return "players";
    case TSearchField::SteamId: return "steamids";
    case TSearchField::Map: return "map";
    case TSearchField::Server: return "server";
    case TSearchField::Chat: return "chat";
    case TSearchField::Any: break;
    }
    return nullptr;
}

} // namespace

std::optional<std::string> SearchExpression(SQLite::Database& db, const TLibraryQuery& query) {
    std::string match;
    for (const TSearchTerm& term : query.Terms) {
        std::string part = PhrasePrefix(term.Text);
        if (const std::optional<std::string> word = SingleIndexWord(term.Text)) {
            const std::vector<std::string> words = StartedWords(db, *word);
            if (words.empty())
                return std::nullopt;
            if (words.size() <= kMostStartedWords) {
                part = "(";
                for (const std::string& started : words)
                    part += (part.size() > 1 ? " OR \"" : "\"") + started + "\"";
                part += ")";
            }
        }
        if (const char* column = ColumnOf(term.Field))
            part = std::string(column) + " : " + part;
        match += (match.empty() ? "" : " AND ") + part;
    }
    return match;
}

} // namespace orvalin
