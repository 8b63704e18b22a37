#include "messages/full/BitReader.h"

#include <algorithm>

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

std::string TBitReader::ReadString() {
    std::string text;
    // Past the end every character reads as zero, which ends the text.
    for (;;) {
        const uint32_t c = ReadBits(8);
        if (c == 0)
            break;
        text.push_back(static_cast<char>(c));
    }
    return text;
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
