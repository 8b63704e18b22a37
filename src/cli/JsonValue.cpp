#include "cli/JsonValue.h"

#include "platform/text/AsciiText.h"
#include "platform/text/DisplayText.h"

#include <charconv>
#include <cmath>

namespace orvalin::cli {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The characters of a UTF-8 text, escaped for a JSON string, without the quotes.
void AppendEscapedCharacters(std::string& out, std::string_view utf8) {
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out.push_back(kHexDigits[byte >> 4]);
                out.push_back(kHexDigits[byte & 15]);
            } else {
                out.push_back(c);
            }
        }
    }
}

void AppendEscaped(std::string& out, std::string_view utf8) {
    out.push_back('"');
    AppendEscapedCharacters(out, utf8);
    out.push_back('"');
}

// Each byte as the Latin-1 code point of its value, so that no byte is lost.
std::string Latin1ToUtf8(std::string_view bytes) {
    std::string utf8;
    // Each byte yields at most two bytes of UTF-8.
    utf8.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8.push_back(c);
        } else {
            // Example: 0xE9 becomes 0xC3 0xA9, the UTF-8 of U+00E9.
            utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return utf8;
}

} // namespace

void AppendJsonText(std::string& out, std::string_view bytes) {
    if (IsValidUtf8(bytes))
        AppendEscaped(out, bytes);
    else
        AppendEscaped(out, Latin1ToUtf8(bytes));
}

void AppendJsonShownText(std::string& out, std::string_view bytes) {
    AppendEscaped(out, DemoTextToDisplayUtf8(bytes));
}

void AppendJsonUtf8(std::string& out, std::string_view utf8) { AppendEscaped(out, utf8); }

void AppendJsonPath(std::string& out, std::string_view bytes) {
    out.push_back('"');
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            out += "\\udc";
            out.push_back(kHexDigits[byte >> 4]);
            out.push_back(kHexDigits[byte & 15]);
            ++i;
            continue;
        }
        AppendEscapedCharacters(out, bytes.substr(i, length));
        i += length;
    }
    out.push_back('"');
}

void AppendJsonHex(std::string& out, std::string_view bytes) {
    out.reserve(out.size() + bytes.size() * 2 + 2);
    out.push_back('"');
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(kHexDigits[byte >> 4]);
        out.push_back(kHexDigits[byte & 15]);
    }
    out.push_back('"');
}

void AppendJsonFloat(std::string& out, float value) {
    if (std::isnan(value)) {
        out += "\"NaN\"";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        return;
    }
    char buffer[32];
    // to_chars without a format gives the shortest text that reads back as the same float; 32
    // characters is more than enough.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendJsonInt(std::string& out, int64_t value) {
    // The longest int64 is 20 characters with its sign, so 24 is enough; this is also true for
    // uint64's 20 digits below.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendJsonUInt(std::string& out, uint64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::string CamelCaseKey(std::string_view name) {
    std::string key(name);
    const auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
    size_t run = 0;
    while (run < key.size() && isUpper(key[run]))
        ++run;
    // In "CDTrack" the last capital of the run starts the next word.
    const size_t lowered = (run > 1 && run < key.size() && key[run] >= 'a' && key[run] <= 'z') ? run - 1 : run;
    for (size_t i = 0; i < lowered; ++i)
        key[i] = AsciiLowerChar(key[i]);
    return key;
}

} // namespace orvalin::cli
