#include "messages/full/BitReader.h"

#include <algorithm>
#include <bit>

namespace orvalin {

TBitReader::TBitReader(const uint8_t* data, size_t size, size_t bytePosition, TBitOrder order)
    : Data(data), Size(size), BitSize(static_cast<uint64_t>(size) * 8),
      Position(static_cast<uint64_t>(bytePosition) * 8), BitOrder(order) {}

uint32_t TBitReader::GatherNearEnd(int count) const {
    if (Position >= BitSize)
        return 0;
    // Up to 32 bits starting anywhere in a byte span at most 5 bytes; the
    // window holds them where the 8-byte load would have put them.
    const uint64_t first = Position / 8;
    const uint64_t bytes = (Position % 8 + static_cast<uint64_t>(count) + 7) / 8;
    const uint64_t available = std::min<uint64_t>(bytes, Size - first);
    uint64_t window = 0;
    if (BitOrder == TBitOrder::LowFirst) {
        for (uint64_t i = 0; i < available; ++i)
            window |= static_cast<uint64_t>(Data[first + i]) << (8 * i);
        return LowFirstBits(window, count);
    }
    for (uint64_t i = 0; i < available; ++i)
        window |= static_cast<uint64_t>(Data[first + i]) << (56 - 8 * i);
    return HighFirstBits(window, count);
}

int32_t TBitReader::ReadSignedBits(int count) {
    if (count <= 0)
        return 0;
    const bool negative = ReadBit();
    const int32_t magnitude = static_cast<int32_t>(ReadBits(count > 32 ? 31 : count - 1));
    return negative ? -magnitude : magnitude;
}

int TBitReader::TextChunk(uint32_t& chars) const {
    chars = PeekBits(32);
    if (BitOrder == TBitOrder::HighFirst)
        chars = __builtin_bswap32(chars);
    // The lowest byte that is zero sets its top bit here (bytes above it may too).
    const uint32_t zeros = (chars - 0x01010101u) & ~chars & 0x80808080u;
    return zeros == 0 ? 4 : std::countr_zero(zeros) / 8;
}

std::string TBitReader::ReadString() {
    // Its length first, so that the text is made at once.
    TBitReader end = *this;
    end.SkipString();
    const size_t length = static_cast<size_t>((end.Position - Position) / 8) - 1;
    std::string text(length, '\0');
    for (size_t i = 0; i < length; i += 4) {
        uint32_t chars = 0;
        TextChunk(chars);
        const size_t count = std::min<size_t>(4, length - i);
        for (size_t k = 0; k < count; ++k)
            text[i + k] = static_cast<char>(chars >> (8 * k));
        Position += 32;
    }
    *this = end;
    return text;
}

void TBitReader::SkipString() {
    // Four characters a gather. Past the end every character reads as zero,
    // which ends the text.
    for (;;) {
        uint32_t chars = 0;
        const int length = TextChunk(chars);
        if (length < 4) {
            SkipBits(8 * static_cast<uint64_t>(length + 1));
            return;
        }
        SkipBits(32);
    }
}

float TBitReader::ReadCoord() {
    const bool hasInteger = ReadBit();
    const bool hasFraction = ReadBit();
    if (!hasInteger && !hasFraction)
        return 0.0f;
    const bool negative = ReadBit();
    const uint32_t integer = hasInteger ? ReadBits(12) : 0;
    const uint32_t eighths = hasFraction ? ReadBits(3) : 0;
    const float value = static_cast<float>(integer) + static_cast<float>(eighths) / 8.0f;
    return negative ? -value : value;
}

void TBitReader::ReadVec3Coord(float (&vector)[3]) {
    const bool present[3] = {ReadBit(), ReadBit(), ReadBit()};
    for (int axis = 0; axis < 3; ++axis)
        vector[axis] = present[axis] ? ReadCoord() : 0.0f;
}

void TBitReader::Align() { Position = (Position + 7) / 8 * 8; }

} // namespace orvalin
