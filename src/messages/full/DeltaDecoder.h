#pragma once
// The generic delta read: a mask of the fields that were sent, then each sent
// field in description order. Yields the sent fields with their values.

#include "messages/full/DeltaDescription.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvalin {

class TBitReader;
class TFieldVisitor;

enum class TDeltaValueKind : uint8_t { Int, Float, Text };

struct TDeltaValue {
    uint16_t FieldIndex = 0; // index into the description's fields
    TDeltaValueKind Kind = TDeltaValueKind::Int;
    int64_t Int = 0;
    float Float = 0;
    std::string Text;
};

// One decoded delta. Keeps its description alive, so that a later description
// of the same name does not change what an earlier message means.
struct TDelta {
    TDeltaDescriptionPtr Description;
    std::vector<TDeltaValue> Values;

    const std::string& FieldName(const TDeltaValue& value) const;
    // The sent value of a field by name, or nullptr.
    const TDeltaValue* Find(const std::string& name) const;
    // The sent fields as an object of name: value.
    void Visit(TFieldVisitor& visitor, const char* key) const;
};

// Fields of a description wanted by name (the first 64 fields); the places of
// the names are looked up again only for another description.
struct TFieldSelection {
    std::vector<std::string> Names;
    const TDeltaDescription* For = nullptr;
    uint64_t Mask = 0;
    std::vector<uint8_t> NameAt = {}; // by field: the index of its name in Names

    uint64_t MaskOf(const TDeltaDescription& description);
};

// Reads one delta with description (which must not be null). time is the time
// of the latest time message, the reference of time-window fields.
TDelta ReadDelta(TBitReader& bits, const TDeltaDescriptionPtr& description, float time);
// Moves past one delta without decoding its values: the bits ReadDelta would
// read, for a body that is only checked and kept.
void SkipDelta(TBitReader& bits, const TDeltaDescription& description);
// Reads only the sent fields whose bit is set in wanted (field i: bit i; the
// first 64 fields), handing each to take with context, and moves past the
// others as SkipDelta does.
using TTakeDeltaValue = void (*)(void* context, const TDeltaValue& value);
void ReadDeltaSelected(TBitReader& bits, const TDeltaDescription& description, float time,
                       uint64_t wanted, TTakeDeltaValue take, void* context);
// The same into values, for callers that hold no shared description (the meta one).
void ReadDeltaValues(TBitReader& bits, const TDeltaDescription& description, float time,
                     std::vector<TDeltaValue>& values);

} // namespace orvalin
