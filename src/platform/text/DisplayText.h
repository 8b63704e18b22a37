#pragma once
// Texts of a demo keep their bytes until they are shown; shown, they become
// what the player typed: UTF-8 when the bytes are valid UTF-8, else
// Windows-1252, the code page the game ran on. The window converts the same way.

#include <cstddef>
#include <string>
#include <string_view>

namespace orvalin {

// The length of the well-formed UTF-8 sequence that starts at bytes[at], or 0
// when none does (a stray byte, an overlong form, a surrogate, a code point
// above U+10FFFF, a cut sequence).
size_t Utf8SequenceLength(std::string_view bytes, size_t at);

// True for well-formed UTF-8 (every sequence as above).
bool IsValidUtf8(std::string_view bytes);

// The bytes as they are when valid UTF-8, else each byte read as Windows-1252
// and written as UTF-8 (the five unassigned bytes stay their C1 controls).
std::string DemoTextToDisplayUtf8(std::string_view bytes);

// A UTF-8 text for a terminal or a text file: each control character (C0, DEL
// and the C1 range U+0080-U+009F, which terminals obey too) replaced by the
// replacement text, so that a demo's text cannot steer what shows it.
std::string ReplaceControls(std::string_view utf8, std::string_view replacement = " ");

} // namespace orvalin
