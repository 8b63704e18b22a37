#pragma once
// Byte-mode bodies described as data: a list of wire fields read in order.
// Serves the many small engine messages and the temporary-entity types whose
// bodies are fixed sequences of integers, coordinates and texts.

#include "demo/Stream.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

class TFieldVisitor;

enum class TWire : uint8_t {
    U8,
    I8,
    U16,
    I16,
    U32,
    F32,
    Str,    // bytes up to a zero byte
    Coord,  // i16, value / 8
    Angle8, // u8, value * 360 / 256
    HAngle, // i16, value * 360 / 65536
    Hash16, // 16 raw bytes
};

struct TWireField {
    TWire Wire;
    const char* Key; // camelCase key of the value
    uint8_t Count = 1; // consecutive values of the same wire type under one key
};

struct TWireValue {
    int64_t Int = 0;
    float Float = 0;
    std::string Text;
};

using TWireLayout = std::span<const TWireField>;

// Reads the fields of layout in order, appending one value per wire value.
void ReadWireFields(TStream& stream, TWireLayout layout, std::vector<TWireValue>& values);
// Lists values (as ReadWireFields produced them) under the layout's keys.
// Values beyond those of the layout are ignored; missing ones are not listed.
void VisitWireFields(TFieldVisitor& visitor, TWireLayout layout,
                     const std::vector<TWireValue>& values);
// The first value under key, or nullptr.
const TWireValue* FindWireValue(TWireLayout layout, const std::vector<TWireValue>& values,
                                std::string_view key);

} // namespace orvalin
