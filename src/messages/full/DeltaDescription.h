#pragma once
// Delta descriptions: the field lists with which the server compresses entity,
// client, weapon and event states. A recording sends them in deltadescription
// messages, themselves written with a fixed meta description.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvalin {

class TBitReader;

enum TDeltaFieldType : uint32_t {
    DT_BYTE = 0x00000001,
    DT_SHORT = 0x00000002,
    DT_FLOAT = 0x00000004,
    DT_INTEGER = 0x00000008,
    DT_ANGLE = 0x00000010,
    DT_TIMEWINDOW_8 = 0x00000020,
    DT_TIMEWINDOW_BIG = 0x00000040,
    DT_STRING = 0x00000080,
    DT_SIGNED = 0x80000000,
};

struct TDeltaField {
    std::string Name;
    uint32_t Type = 0;          // one DT_ type bit, maybe with DT_SIGNED
    uint32_t Offset = 0;        // offset in the game's structure; not needed to read
    uint32_t Size = 0;          // element count
    uint32_t Bits = 0;          // bits on the wire
    float Premultiply = 1.0f;   // the writer multiplied by it; the reader divides
    float Postmultiply = 1.0f;  // the reader multiplies by it after dividing

    uint32_t BaseType() const { return Type & ~static_cast<uint32_t>(DT_SIGNED); }
    bool IsSigned() const { return (Type & DT_SIGNED) != 0; }
};

struct TDeltaDescription {
    std::string Name;
    std::vector<TDeltaField> Fields;
};

using TDeltaDescriptionPtr = std::shared_ptr<const TDeltaDescription>;

// The built-in description of a description entry (never sent).
const TDeltaDescription& MetaDeltaDescription();

// Reads the bit part of a deltadescription message after its name: a 16-bit
// field count, then each entry as a delta against an all-zero entry.
TDeltaDescription ReadDeltaDescriptionFields(TBitReader& bits, std::string name);

} // namespace orvalin
