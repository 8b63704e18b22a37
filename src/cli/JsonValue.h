#pragma once
// The value rules of orvalin-cli's JSON output, shared by every command:
//   texts from the demo are byte strings: UTF-8 when the bytes are valid
//   UTF-8, otherwise each byte as the code point of the same value (Latin-1),
//   so that no byte is lost; where a command gives the texts its views show,
//   they are converted as the window shows them (DemoTextToDisplayUtf8);
//   raw byte buffers are lowercase hex; float32 values are the shortest
//   decimal that reads back as the same float, non-finite ones the strings
//   "NaN", "Infinity" and "-Infinity".

#include <cstdint>
#include <string>
#include <string_view>

namespace orvalin::cli {

// A quoted JSON string of a demo text: UTF-8 as it is when valid, else each
// byte as the Latin-1 code point of its value; escaped.
void AppendJsonText(std::string& out, std::string_view bytes);
// A quoted JSON string of a demo text as the window shows it (UTF-8 when
// valid, else Windows-1252), escaped.
void AppendJsonShownText(std::string& out, std::string_view bytes);
// A quoted JSON string of a text that is already UTF-8 (our own texts).
void AppendJsonUtf8(std::string& out, std::string_view utf8);
// A quoted JSON string of a file's path that opens that file: UTF-8 as it is,
// and each byte that is no part of valid UTF-8 as the escape \udcXX (XX its
// value), the convention by which Python and others carry such bytes in
// texts, so two paths never print alike.
void AppendJsonPath(std::string& out, std::string_view bytes);
// A quoted lowercase hex string of every byte.
void AppendJsonHex(std::string& out, std::string_view bytes);
// A float32: shortest round-trip decimal, or "NaN" / "Infinity" / "-Infinity".
void AppendJsonFloat(std::string& out, float value);
void AppendJsonInt(std::string& out, int64_t value);
void AppendJsonUInt(std::string& out, uint64_t value);

// "ClientDllHash" -> "clientDllHash", "CDTrack" -> "cdTrack", "X" -> "x";
// a key already in camelCase stays as it is.
std::string CamelCaseKey(std::string_view name);

} // namespace orvalin::cli
