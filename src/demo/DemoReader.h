#pragma once
// The primitive little-endian reads through which every record, body and
// message is taken out of a stream. Bytes the stream cannot supply read as zero.

#include "demo/Stream.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace orvalin {

class THLDemoReader {
public:
    static uint8_t ReadByte(TStream& stream) {
        if (TMemoryStream* memory = stream.AsMemory()) {
            const int value = memory->NextByte();
            return value < 0 ? 0 : static_cast<uint8_t>(value);
        }
        uint8_t value = 0;
        ReadRaw(stream, &value, 1);
        return value;
    }
    static int16_t ReadShort(TStream& stream) { return static_cast<int16_t>(ReadWord(stream)); }
    static uint16_t ReadWord(TStream& stream) {
        uint8_t b[2];
        ReadRaw(stream, b, 2);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    static int32_t ReadLong(TStream& stream) { return static_cast<int32_t>(ReadULong(stream)); }
    static uint32_t ReadULong(TStream& stream) {
        uint8_t b[4];
        ReadRaw(stream, b, 4);
        return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
               (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    static float ReadFloat(TStream& stream) { return std::bit_cast<float>(ReadULong(stream)); }
    // One byte times 1.40625 (360/256) degrees.
    static float ReadAngle(TStream& stream) {
        return static_cast<float>(static_cast<double>(ReadByte(stream)) * 1.40625);
    }
    // Bytes up to a zero byte (consumed, not kept) or the end of the stream.
    static std::string ReadString(TStream& stream);
    // Exactly N bytes, zero bytes kept, no terminator added.
    template <size_t N> static void ReadChars(TStream& stream, std::array<char, N>& destination) {
        ReadRaw(stream, destination.data(), N);
    }
    // Exactly count bytes (nothing for count <= 0); zero bytes stay in the text.
    static std::string ReadFixedString(TStream& stream, int64_t count);

    // Reads count bytes; the ones the stream cannot supply become zero. Memory
    // streams are read without a virtual call (the reads here run per field).
    static void ReadRaw(TStream& stream, void* destination, int64_t count) {
        if (count <= 0)
            return;
        TMemoryStream* memory = stream.AsMemory();
        const int64_t got = memory ? memory->Read(destination, count) : stream.Read(destination, count);
        if (got < count)
            std::memset(static_cast<uint8_t*>(destination) + got, 0, static_cast<size_t>(count - got));
    }
};

// The text of a char[N] field: up to the first zero byte, or all N bytes.
template <size_t N> std::string CharsToText(const std::array<char, N>& chars) {
    size_t length = 0;
    while (length < N && chars[length] != 0)
        ++length;
    return std::string(chars.data(), length);
}

} // namespace orvalin
