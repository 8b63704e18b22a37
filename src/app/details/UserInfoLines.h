#pragma once
// A player's settings as the views hold them: "key=value" lines.

#include "platform/text/AsciiText.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

// The value of the first "key=value" line whose key (the text before its
// first "=") matches without regard to case; empty when there is none.
inline std::string FirstValue(const std::vector<std::string>& lines, std::string_view key) {
    for (const std::string& line : lines) {
        const size_t equals = line.find('=');
        const std::string_view lineKey = std::string_view(line).substr(0, equals);
        if (AsciiEqualsIgnoreCase(lineKey, key))
            return equals == std::string::npos ? std::string() : line.substr(equals + 1);
    }
    return {};
}

} // namespace orvalin
