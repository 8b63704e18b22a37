#include "library/SearchQuery.h"

#include "platform/text/AsciiText.h"

#include <utility>

namespace orvalin {
namespace {

struct TFieldPrefix {
    std::string_view Name;
    TSearchField Field;
};

constexpr TFieldPrefix kFieldPrefixes[] = {
    {"player", TSearchField::Player}, {"steamid", TSearchField::SteamId}, {"map", TSearchField::Map},
    {"server", TSearchField::Server}, {"chat", TSearchField::Chat},
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A letter or digit of any script: ASCII ones, or any byte of a UTF-8 sequence.
bool HasWordCharacter(std::string_view text) {
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b >= 0x80)
            return true;
    }
    return false;
}

// The text of a word from position i: a quoted run, or up to the next blank
// (a quote inside it opens a run that may hold blanks).
std::string ReadWord(std::string_view text, size_t& i) {
    std::string word;
    bool quoted = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && IsBlank(c))
            break;
        else
            word.push_back(c);
    }
    return word;
}

TSearchTerm MakeTerm(std::string word) {
    const size_t colon = word.find(':');
    if (colon != std::string::npos) {
        for (const TFieldPrefix& prefix : kFieldPrefixes)
            if (AsciiEqualsIgnoreCase(std::string_view(word).substr(0, colon), prefix.Name))
                return {prefix.Field, word.substr(colon + 1)};
    }
    return {TSearchField::Any, std::move(word)};
}

} // namespace

TLibraryQuery ParseLibraryQuery(std::string_view text) {
    TLibraryQuery query;
    size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        TSearchTerm term = MakeTerm(ReadWord(text, i));
        if (HasWordCharacter(term.Text))
            query.Terms.push_back(std::move(term));
    }
    return query;
}

} // namespace orvalin
