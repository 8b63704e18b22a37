#include "game/UserInfo.h"

namespace orvalin {

namespace {
bool IsQuote(char c) { return c == '\'' || c == '"'; }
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
        char quote = 0; // the quote that opened the current run, 0 outside one
        while (i < n) {
            const char c = text[i];
            if (IsQuote(c)) {
                // The same quote closes the run; another kind opens its own.
                quote = quote == c ? 0 : c;
            } else if (quote == 0 && EndsPiece(c)) {
                break;
            }
            ++i;
        }
        if (i > start)
            pieces.emplace_back(text.substr(start, i - start));
        ++i; // past the character that ended the piece
    }
    return pieces;
}

std::vector<std::pair<std::string, std::string>> UserInfoPairs(
    const std::vector<std::string>& pieces) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (auto i = static_cast<int64_t>(pieces.size()) - 2; i >= 0; i -= 2)
        pairs.emplace_back(pieces[static_cast<size_t>(i)], pieces[static_cast<size_t>(i) + 1]);
    return pairs;
}

} // namespace orvalin
