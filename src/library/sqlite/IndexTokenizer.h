#pragma once
// The words the full-text index makes of a text, from the index's own
// tokenizer (unicode61, diacritics removed, as demo_words is declared): the
// library keeps them in a table of its own, which a search looks up by range
// where the index would read every list a prefix starts.

#include <sqlite3.h>

#include <set>
#include <string>
#include <string_view>

namespace orvalin {

class TIndexTokenizer {
public:
    // Throws ELibraryError when the connection has no FTS5 tokenizer.
    explicit TIndexTokenizer(sqlite3* db);
    ~TIndexTokenizer();
    TIndexTokenizer(const TIndexTokenizer&) = delete;
    TIndexTokenizer& operator=(const TIndexTokenizer&) = delete;

    // Adds the words of the text, as the index folds them, to words.
    void AddWords(std::string_view text, std::set<std::string>& words) const;

private:
    fts5_tokenizer Methods{};
    Fts5Tokenizer* Instance = nullptr;
};

} // namespace orvalin
