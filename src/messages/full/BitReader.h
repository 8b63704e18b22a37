#pragma once
// Reads the bit-packed parts of network messages (protocols 44 to 48): bits are
// taken from the lowest bit of each byte upwards, and the first bit of a value
// is its least significant one. Reads past the end give zero bits and set a
// sticky overrun flag, so a decoder can run to completion and be judged after.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace orvalin {

class TBitReader {
public:
    // A reader over size bytes, starting at byte bytePosition.
    TBitReader(const uint8_t* data, size_t size, size_t bytePosition = 0);

    // count lowest-first bits (0 to 32) as an unsigned value.
    uint32_t ReadBits(int count) {
        if (count <= 0)
            return 0;
        if (count > 32)
            count = 32;
        const uint32_t value = Gather(count);
        Position += static_cast<uint64_t>(count);
        if (Position > BitSize)
            OverrunFlag = true;
        return value;
    }
    bool ReadBit() { return ReadBits(1) != 0; }
    // The next count bits without consuming them (zeros past the end, no overrun).
    uint32_t PeekBits(int count) const {
        if (count <= 0)
            return 0;
        return Gather(count > 32 ? 32 : count);
    }
    // Sign-magnitude: one sign bit (1 = negative), then count - 1 magnitude bits.
    int32_t ReadSignedBits(int count);
    // 8-bit characters up to a zero character (consumed, not kept); no alignment.
    std::string ReadString();
    // One axis of a bit-packed coordinate (after its presence bit): integer and
    // eighths flags, sign, 12-bit integer part, 3-bit eighths.
    float ReadCoord();
    // Three presence bits, then the present axes; absent axes are 0.
    void ReadVec3Coord(float (&vector)[3]);

    // Skips count bits.
    void SkipBits(uint64_t count) {
        Position += count;
        if (Position > BitSize)
            OverrunFlag = true;
    }
    // Moves to the next byte boundary (no move when already on one).
    void Align();

    uint64_t BitPosition() const { return Position; }
    // The byte position after re-alignment: where the next byte-mode field starts.
    size_t AlignedBytePosition() const { return static_cast<size_t>((Position + 7) / 8); }
    uint64_t BitsLeft() const { return Position < BitSize ? BitSize - Position : 0; }
    // True once any read went past the last byte.
    bool Overrun() const { return OverrunFlag; }

private:
    // count (1 to 32) bits from Position: one 8-byte load where 8 bytes are
    // left from its byte, else byte by byte with zeros past the end.
    uint32_t Gather(int count) const {
        const uint64_t first = Position / 8;
        const uint64_t mask = (uint64_t{1} << count) - 1;
        if (first + 8 <= Size) {
            uint64_t window;
            std::memcpy(&window, Data + first, sizeof window);
            if constexpr (std::endian::native == std::endian::big)
                window = __builtin_bswap64(window);
            return static_cast<uint32_t>((window >> (Position % 8)) & mask);
        }
        return static_cast<uint32_t>(GatherNearEnd(count) & mask);
    }
    uint64_t GatherNearEnd(int count) const;

    const uint8_t* Data;
    size_t Size;
    uint64_t BitSize;
    uint64_t Position;
    bool OverrunFlag = false;
};

} // namespace orvalin
