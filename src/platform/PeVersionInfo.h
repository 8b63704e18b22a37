#pragma once
// Reads the version resource of a Windows executable (a PE image) with our own
// parser, so the game's file version shows on every platform. Every offset and
// size taken from the file is checked before use; a broken or hostile file
// reads as one without version information.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

// The version block (the VS_VERSIONINFO tree) of a PE image held in memory.
// Nothing when the bytes are not a PE image, have no version resource, or
// their headers or resource tables point outside the image, or the resource
// found does not start a version tree.
std::optional<std::vector<uint8_t>> ExtractVersionBlock(std::span<const uint8_t> image);

// The same for a file; only the pieces needed are read, so the size of the
// file costs nothing. Nothing when the file cannot be opened.
std::optional<std::vector<uint8_t>> ReadVersionBlock(const std::string& fileName);

// The text at "\StringFileInfo\<table>\<name>" of a version block, as UTF-8.
// Keys compare without regard to ASCII letter case, as the system's own lookup
// does. Nothing when the block lacks that entry.
std::optional<std::string> QueryVersionString(std::span<const uint8_t> block,
                                              std::string_view table, std::string_view name);

} // namespace orvalin
