/*
 * Builds the shown name of a message that ended its block unclaimed by appending, each time, a
 * note with its offset.
 */
#include "demo/UnplacedMessage.h"

#include <charconv>
#include <string_view>

namespace orvalin {

std::string UnknownMessageNote(uint32_t offset) {
    constexpr std::string_view kPrefix = " - unknown message at 0x";
    char digits[16];
    // Base-16 digits, lowercase and unpadded: offset 6699 gives "1a2b".
    const auto result = std::to_chars(digits, digits + sizeof digits, offset, 16);
    return std::string(kPrefix).append(digits, result.ptr);
}

std::string THLDemoUnplacedMessage::ShownName() const {
    return std::string(Name.View()).append(UnknownMessageNote(Offset));
}

} // namespace orvalin
