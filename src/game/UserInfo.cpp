/*
 * Turns userinfo text into key/value pairs: SplitUserInfo cuts the text into pieces, and
 * UserInfoPairs pairs those pieces starting from the end.
 */
#include "game/UserInfo.h"

namespace orvalin {

namespace {
bool EndsPiece(char c) { return c == '\\' || c == '\r' || c == '\n'; }
} // namespace

std::vector<std::string> SplitUserInfo(std::string_view text) {
    std::vector<std::string> pieces;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        while (i < n && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n'))
            ++i;
        const size_t start = i;
        // Quotes are ordinary characters: names like "c04Hblu'" are common.
        while (i < n && !EndsPiece(text[i]))
            ++i;
        if (i > start)
            pieces.emplace_back(text.substr(start, i - start));
        // Example: "\name\Bob" ends an empty piece at the first backslash, which is dropped, then
        // yields "name" and "Bob".
        ++i; // past the character that ended the piece
    }
    return pieces;
}

std::vector<std::pair<std::string, std::string>> UserInfoPairs(
    const std::vector<std::string>& pieces) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // The index is signed so the loop can stop below zero. With 5 pieces, i runs 3 then 1, and
    // piece 0 is left out; with 0 or 1 pieces, i starts negative and no pair results.
    for (auto i = static_cast<int64_t>(pieces.size()) - 2; i >= 0; i -= 2)
        pairs.emplace_back(pieces[static_cast<size_t>(i)], pieces[static_cast<size_t>(i) + 1]);
    return pairs;
}

} // namespace orvalin
