/*
 * Turns demo text bytes into UTF-8 for display: bytes that already form valid UTF-8 pass through
 * unchanged, and any other text has each of its bytes mapped through Windows-1252 and encoded
 * again. Utf8SequenceLength checks one sequence, tightening the second byte's range for the leads
 * that need it, and IsValidUtf8 steps through the text with it. ReplaceControls then masks C0, DEL
 * and C1 characters for terminal or file output.
 */
#include "platform/text/DisplayText.h"

#include <cstdint>

namespace orvalin {
namespace {

// Windows-1252 0x80-0x9F; the five holes stay as their C1 control codes.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes one, two or three bytes, enough for any code point below 0x10000; the single bytes and
// the table values passed by DemoTextToDisplayUtf8 all fall in that range.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace

size_t Utf8SequenceLength(std::string_view bytes, size_t at) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    // Only the second byte's range depends on the lead; any later byte just needs the 10xxxxxx
    // form. Example: E0 80 80 gives 0 because 0x80 is below the raised low of 0xA0.
    uint8_t low = 0x80, high = 0xBF; // the range of the second byte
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
            low = 0x90; // no overlong forms
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0; // a continuation byte, C0, C1 or F5 to FF
    }
    // The remaining size is checked before any continuation byte is read, so a sequence cut off by
    // the text's end gives 0 without reading past it.
    if (bytes.size() - at < length || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if ((byte(at + k) & 0xC0) != 0x80)
            return 0;
    return length;
}

bool IsValidUtf8(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = Utf8SequenceLength(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string DemoTextToDisplayUtf8(std::string_view bytes) {
    // The choice is made for the whole text: one invalid sequence sends every byte through
    // Windows-1252. Example: a lone 0xE9 is invalid UTF-8 and becomes C3 A9.
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b);
    }
    return out;
}

std::string ReplaceControls(std::string_view utf8, std::string_view replacement) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<uint8_t>(utf8[i]);
        if (b < 0x20 || b == 0x7F) {
            out += replacement;
        } else if (b == 0xC2 && i + 1 < utf8.size() && static_cast<uint8_t>(utf8[i + 1]) < 0xA0 &&
                   static_cast<uint8_t>(utf8[i + 1]) >= 0x80) {
            out += replacement; // U+0080 to U+009F
            ++i;
        } else {
            out.push_back(utf8[i]);
        }
    }
    return out;
}

} // namespace orvalin
