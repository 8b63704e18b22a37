#pragma once
// The userinfo text of a player ("\name\Bob\model\gign"): split into pieces
// and paired into keys and values.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvalin {

// Pieces between backslashes and line breaks; leading blanks skipped, empty
// pieces dropped. Quotes (' or ") are characters of a piece like any other.
std::vector<std::string> SplitUserInfo(std::string_view text);

// (key, value) pairs anchored at the end: with N pieces, pieces N-2 and N-1
// first, then N-4 and N-3, and so on; an odd first piece belongs to no pair.
std::vector<std::pair<std::string, std::string>> UserInfoPairs(
    const std::vector<std::string>& pieces);

} // namespace orvalin
