#include "cli/JsonValue.h"

#include "platform/text/AsciiText.h"

#include <charconv>
#include <cmath>

namespace orvalin::cli {

namespace {

// Length of the well-formed UTF-8 sequence at bytes[i], or 0.
size_t Utf8SequenceLength(std::string_view bytes, size_t i) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    if (lead < 0x80)
        return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    if (at(i + 1) < low || at(i + 1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
    return length;
}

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

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string DemoTextToUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8.push_back(c);
        } else {
            utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return utf8;
}

void AppendJsonText(std::string& out, std::string_view bytes) {
    if (IsValidUtf8(bytes))
        AppendEscaped(out, bytes);
    else
        AppendEscaped(out, DemoTextToUtf8(bytes));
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
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendJsonInt(std::string& out, int64_t value) {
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
