#pragma once
// A body of fixed layout taken from its stream in one read and decoded from
// the bytes: a frame of a first-release recording is a dozen fields, and a
// read per field cost more than the rest of the frame. Bytes the stream
// cannot supply read as zero, as they do field by field.

#include "demo/DemoReader.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace orvalin {

template <size_t N> class TFixedFields {
public:
    explicit TFixedFields(TStream& stream) { THLDemoReader::ReadRaw(stream, Bytes.data(), N); }

    uint32_t ULong(size_t at) const {
        return static_cast<uint32_t>(Bytes[at]) | (static_cast<uint32_t>(Bytes[at + 1]) << 8) |
               (static_cast<uint32_t>(Bytes[at + 2]) << 16) | (static_cast<uint32_t>(Bytes[at + 3]) << 24);
    }
    int32_t Long(size_t at) const { return static_cast<int32_t>(ULong(at)); }
    float Float(size_t at) const { return std::bit_cast<float>(ULong(at)); }
    const uint8_t* At(size_t at) const { return Bytes.data() + at; }

private:
    std::array<uint8_t, N> Bytes;
};

} // namespace orvalin
