#pragma once
// The primitive little-endian reads through which every record, body and
// message is taken out of a stream. Bytes the stream cannot supply read as zero.

#include "demo/Stream.h"

#include <array>
#include <cstdint>
#include <string>

namespace orvalin {

class THLDemoReader {
public:
    static uint8_t ReadByte(TStream& stream);
    static int16_t ReadShort(TStream& stream);
    static uint16_t ReadWord(TStream& stream);
    static int32_t ReadLong(TStream& stream);
    static uint32_t ReadULong(TStream& stream);
    static float ReadFloat(TStream& stream);
    // One byte times 1.40625 (360/256) degrees.
    static float ReadAngle(TStream& stream);
    // Bytes up to a zero byte (consumed, not kept) or the end of the stream.
    static std::string ReadString(TStream& stream);
    // Exactly N bytes, zero bytes kept, no terminator added.
    template <size_t N> static void ReadChars(TStream& stream, std::array<char, N>& destination) {
        ReadRaw(stream, destination.data(), N);
    }
    // Exactly count bytes (nothing for count <= 0); zero bytes stay in the text.
    static std::string ReadFixedString(TStream& stream, int64_t count);

    // Reads count bytes; the ones the stream cannot supply become zero.
    static void ReadRaw(TStream& stream, void* destination, int64_t count);
};

// The text of a char[N] field: up to the first zero byte, or all N bytes.
template <size_t N> std::string CharsToText(const std::array<char, N>& chars) {
    size_t length = 0;
    while (length < N && chars[length] != 0)
        ++length;
    return std::string(chars.data(), length);
}

} // namespace orvalin
