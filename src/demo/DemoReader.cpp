#include "demo/DemoReader.h"

#include <bit>
#include <cstring>

namespace orvalin {

void THLDemoReader::ReadRaw(TStream& stream, void* destination, int64_t count) {
    if (count <= 0)
        return;
    const int64_t got = stream.Read(destination, count);
    if (got < count)
        std::memset(static_cast<uint8_t*>(destination) + got, 0, static_cast<size_t>(count - got));
}

uint8_t THLDemoReader::ReadByte(TStream& stream) {
    uint8_t value = 0;
    ReadRaw(stream, &value, 1);
    return value;
}

uint16_t THLDemoReader::ReadWord(TStream& stream) {
    uint8_t b[2];
    ReadRaw(stream, b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int16_t THLDemoReader::ReadShort(TStream& stream) { return static_cast<int16_t>(ReadWord(stream)); }

uint32_t THLDemoReader::ReadULong(TStream& stream) {
    uint8_t b[4];
    ReadRaw(stream, b, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

int32_t THLDemoReader::ReadLong(TStream& stream) { return static_cast<int32_t>(ReadULong(stream)); }

float THLDemoReader::ReadFloat(TStream& stream) { return std::bit_cast<float>(ReadULong(stream)); }

float THLDemoReader::ReadAngle(TStream& stream) {
    return static_cast<float>(static_cast<double>(ReadByte(stream)) * 1.40625);
}

std::string THLDemoReader::ReadString(TStream& stream) {
    std::string text;
    while (stream.Position() < stream.Size()) {
        const uint8_t c = ReadByte(stream);
        if (c == 0)
            break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

std::string THLDemoReader::ReadFixedString(TStream& stream, int64_t count) {
    if (count <= 0)
        return {};
    // Callers bound count by what their stream can supply before calling.
    std::string text(static_cast<size_t>(count), '\0');
    ReadRaw(stream, text.data(), count);
    return text;
}

} // namespace orvalin
