/*
 * Splits a parameter line into words one character at a time, with a single cursor that the quote
 * and escape branches move past whatever they consume. word holds the word being built and inWord
 * records that one has begun, so a word is pushed at each blank that ends it and once more at the
 * end of the text.
 */
#include "app/launch/ShellWords.h"

namespace orvalin {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool EscapedInDoubleQuotes(char c) { return c == '\\' || c == '"' || c == '$' || c == '`'; }

} // namespace

std::vector<std::string> SplitShellWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false; // a quote pair makes a word even when it is empty
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at++];
        // A run of blanks pushes at most one word, because inWord is false after the first of
        // them.
        if (IsBlank(c)) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            while (at < text.size() && text[at] != '\'')
                word += text[at++];
            ++at; // the closing quote (past the end when it is missing)
        } else if (c == '"') {
            while (at < text.size() && text[at] != '"') {
                if (text[at] == '\\' && at + 1 < text.size() && EscapedInDoubleQuotes(text[at + 1]))
                    ++at;
                word += text[at++];
            }
            ++at;
        } else if (c == '\\' && at < text.size()) {
            word += text[at++];
        } else {
            word += c;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

} // namespace orvalin
