#pragma once
// The engine's names of the network message ids.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvalin {

// Names of ids 0 to 100; most entries are empty (the engine has no name for them).
extern const std::array<const char*, 101> kServerMessageNames;

// The table's entry for ids 0 to 100, "n/a" for 101 to 255.
std::string ServerMessageName(uint8_t id);
// The same without making a string (the text is static).
std::string_view ServerMessageNameView(uint8_t id);

} // namespace orvalin
