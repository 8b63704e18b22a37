/*
 * Borrows FTS5's own unicode61 tokenizer from the connection, so the library splits text into
 * exactly the words that the demo_words index stores. The constructor fetches the FTS5 interface,
 * looks up unicode61 and creates an instance with the same remove_diacritics setting the index is
 * declared with. AddWords runs that instance over a text and collects each token into a set. The
 * destructor deletes the instance.
 */
#include "library/sqlite/IndexTokenizer.h"

#include "library/Library.h"

#include <climits>

namespace orvalin {
namespace {

// FTS5 hands its interface out through a pointer bound to "SELECT fts5(?)".
fts5_api* Fts5Interface(sqlite3* db) {
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    // If the prepare fails, api stays null and the constructor throws; sqlite3_finalize accepts a
    // null statement, so it is called either way.
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    return api;
}

// Called once for each token. It copies exactly size bytes into the set, so a word that occurs
// twice is kept once; the flags and offsets are not used.
int AddToken(void* context, int /*flags*/, const char* token, int size, int /*start*/, int /*end*/) {
    static_cast<std::set<std::string>*>(context)->emplace(token, static_cast<size_t>(size));
    return SQLITE_OK;
}

} // namespace

TIndexTokenizer::TIndexTokenizer(sqlite3* db) {
    fts5_api* api = Fts5Interface(db);
    void* data = nullptr;
    const char* arguments[] = {"remove_diacritics", "2"};
    // These arguments must match the tokenize option of demo_words. Otherwise the words kept in
    // index_words would differ from the words the index holds.
    if (!api || api->xFindTokenizer(api, "unicode61", &data, &Methods) != SQLITE_OK ||
        Methods.xCreate(data, arguments, 2, &Instance) != SQLITE_OK)
        throw ELibraryError("this SQLite has no full-text tokenizer");
}

TIndexTokenizer::~TIndexTokenizer() {
    if (Instance)
        Methods.xDelete(Instance);
}

void TIndexTokenizer::AddWords(std::string_view text, std::set<std::string>& words) const {
    // xTokenize takes an int length, so a text longer than INT_MAX adds no words at all rather
    // than being cut short.
    if (text.empty() || text.size() > INT_MAX)
        return;
    Methods.xTokenize(Instance, &words, FTS5_TOKENIZE_DOCUMENT, text.data(), static_cast<int>(text.size()),
                      &AddToken);
}

} // namespace orvalin
