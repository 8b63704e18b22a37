#pragma once
// Reads the bit-packed parts of network messages. From protocol 44 on bits are
// taken from the lowest bit of each byte upwards, and the first bit of a value
// is its least significant one; protocol 43 and below take them from the highest
// bit down, the first bit of a value being its most significant one. Reads past
// the end give zero bits and set a sticky overrun flag, so a decoder can run to
// completion and be judged after.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace orvalin {

// The order of the bits of a bit-packed body.
enum class TBitOrder : uint8_t {
    LowFirst,  // bit 0 of a byte first; a value lowest bit first
    HighFirst, // bit 7 of a byte first; a value highest bit first
};

class TBitReader {
public:
    // A reader over size bytes, starting at byte bytePosition.
    TBitReader(const uint8_t* data, size_t size, size_t bytePosition = 0,
               TBitOrder order = TBitOrder::LowFirst);

    // count bits (0 to 32) as an unsigned value.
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
    // Moves past the characters ReadString would read.
    void SkipString();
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
    TBitOrder Order() const { return BitOrder; }

private:
    // count (1 to 32) bits from Position: one 8-byte load where 8 bytes are
    // left from its byte, else byte by byte with zeros past the end. The order
    // is fixed for the reader's life, so the branch always goes the same way.
    uint32_t Gather(int count) const {
        const uint64_t first = Position / 8;
        if (first + 8 > Size) [[unlikely]]
            return GatherNearEnd(count);
        uint64_t window;
        std::memcpy(&window, Data + first, sizeof window);
        if (BitOrder == TBitOrder::LowFirst) [[likely]] {
            if constexpr (std::endian::native == std::endian::big)
                window = __builtin_bswap64(window);
            return LowFirstBits(window, count);
        }
        if constexpr (std::endian::native == std::endian::little)
            window = __builtin_bswap64(window);
        return HighFirstBits(window, count);
    }
    // The count bits at Position % 8 of the 8 bytes from Position's byte, seen
    // as one little-endian (low first) or big-endian (high first) integer.
    uint32_t LowFirstBits(uint64_t window, int count) const {
        const uint64_t mask = (uint64_t{1} << count) - 1;
        return static_cast<uint32_t>((window >> (Position % 8)) & mask);
    }
    uint32_t HighFirstBits(uint64_t window, int count) const {
        return static_cast<uint32_t>((window << (Position % 8)) >> (64 - count));
    }
    uint32_t GatherNearEnd(int count) const;
    // The next four characters of a text, the first in the lowest byte, and
    // how many of them come before its zero character (4: none is zero).
    int TextChunk(uint32_t& chars) const;

    const uint8_t* Data;
    size_t Size;
    uint64_t BitSize;
    uint64_t Position;
    bool OverrunFlag = false;
    TBitOrder BitOrder;
};

// Short values taken one after another from a single gather of 32 bits, for a
// run of small fields such as an entity record's header; the reader moves once,
// by Used(), when the run is done. Past the end its bits are zeros, as the
// reader's own would be.
class TBitRun {
public:
    explicit TBitRun(const TBitReader& bits) : Bits(bits.PeekBits(32)), Order(bits.Order()) {}
    // The same in a loop made for one bit order: its tests of the order fold away.
    template <TBitOrder KnownOrder>
    TBitRun(const TBitReader& bits, std::integral_constant<TBitOrder, KnownOrder> /*order*/)
        : Bits(bits.PeekBits(32)), Order(KnownOrder) {}

    // The next count (1 to 31) bits without taking them.
    uint32_t Peek(int count) const {
        if (Order == TBitOrder::LowFirst) [[likely]]
            return Bits & ((uint32_t{1} << count) - 1);
        return Bits >> (32 - count);
    }
    // The next count (1 to 31) bits; a run takes 32 bits at most in all.
    uint32_t Take(int count) {
        const uint32_t value = Peek(count);
        if (Order == TBitOrder::LowFirst) [[likely]]
            Bits >>= count;
        else
            Bits <<= count;
        Taken += count;
        return value;
    }
    bool TakeBit() { return Take(1) != 0; }
    int Used() const { return Taken; }

private:
    uint32_t Bits;
    TBitOrder Order;
    int Taken = 0;
};

} // namespace orvalin
