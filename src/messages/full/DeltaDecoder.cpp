/*
 * Decodes delta-compressed records against a field description: a mask of the fields that were
 * sent, then each sent field read by its type, its width and its scale factors. ReadDeltaValues
 * walks the byte mask field by field and appends values, and ReadDelta wraps it together with the
 * shared description. SkipDelta and ReadDeltaSelected share one template. It turns the mask into a
 * 64-bit number, sums fixed widths to skip them in one call, and decodes only the wanted fields.
 * TFieldSelection caches the mask of wanted names for the last description it saw, and TDelta maps
 * values back to names through the description it holds.
 */
#include "messages/full/DeltaDecoder.h"

#include "demo/FieldVisitor.h"
#include "messages/full/BitReader.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace orvalin {

namespace {

// The game applies a factor only when it is not (nearly) 1. A zero
// premultiply would divide by zero, so it counts as none.
bool Applies(float factor) { return factor <= 0.9999f || factor >= 1.0001f; }
bool AppliesDivisor(float factor) { return factor != 0.0f && Applies(factor); }

// Widths above 32 are treated as 32. ReadField and FieldWidth both go through this, so decoding a
// field and skipping it always consume the same number of bits.
int BitCount(uint32_t bits) { return bits > 32 ? 32 : static_cast<int>(bits); }

// Converts to the field's C type as the game's cast does, without undefined
// behaviour for values out of range.
int64_t Truncate(double value, uint32_t baseType, bool isSigned) {
    // Casting NaN or infinity to an integer is undefined, so these become 0.
    if (!std::isfinite(value))
        return 0;
    // 9.2e18 sits just under the int64 range, so the clamped value always converts. The narrower
    // casts below then wrap modulo 2^8, 2^16 or 2^32. Example: 300.7 for an unsigned byte
    // truncates to 300, which wraps to 44.
    const double limit = 9.2e18;
    const int64_t whole = static_cast<int64_t>(value < -limit ? -limit : value > limit ? limit : value);
    switch (baseType) {
    case DT_BYTE:
        return isSigned ? static_cast<int64_t>(static_cast<int8_t>(whole))
                        : static_cast<int64_t>(static_cast<uint8_t>(whole));
    case DT_SHORT:
        return isSigned ? static_cast<int64_t>(static_cast<int16_t>(whole))
                        : static_cast<int64_t>(static_cast<uint16_t>(whole));
    // Only integer kinds reach Truncate, so this branch handles DT_INTEGER as a 32-bit value.
    default:
        return isSigned ? static_cast<int64_t>(static_cast<int32_t>(whole))
                        : static_cast<int64_t>(static_cast<uint32_t>(whole));
    }
}

// The divide comes first, then the multiply. Example: premultiply 8 and postmultiply 1 turn a raw
// 100 into 12.5. A factor within 0.0001 of 1 is skipped rather than applied.
double Scale(double raw, const TDeltaField& field) {
    if (AppliesDivisor(field.Premultiply))
        raw /= field.Premultiply;
    if (Applies(field.Postmultiply))
        raw *= field.Postmultiply;
    return raw;
}

void ReadField(TBitReader& bits, const TDeltaField& field, float time, TDeltaValue& out) {
    const uint32_t type = field.BaseType();
    const int width = BitCount(field.Bits);
    switch (type) {
    case DT_BYTE:
    case DT_SHORT:
    case DT_INTEGER: {
        const double raw = field.IsSigned() ? static_cast<double>(bits.ReadSignedBits(width))
                                            : static_cast<double>(bits.ReadBits(width));
        out.Kind = TDeltaValueKind::Int;
        // Example: an unsigned short with premultiply 8 that reads 1000 gives 125.
        out.Int = Truncate(Scale(raw, field), type, field.IsSigned());
        return;
    }
    case DT_FLOAT: {
        const double raw = field.IsSigned() ? static_cast<double>(bits.ReadSignedBits(width))
                                            : static_cast<double>(bits.ReadBits(width));
        out.Kind = TDeltaValueKind::Float;
        out.Float = static_cast<float>(Scale(raw, field));
        return;
    }
    case DT_ANGLE:
        out.Kind = TDeltaValueKind::Float;
        // The raw value is a fraction of a full turn: raw * 360 / 2^width. Example: width 8 and
        // raw 64 give 90 degrees. ldexp gives 2^32 for width 32, where a 32-bit shift could not.
        out.Float = static_cast<float>(static_cast<double>(bits.ReadBits(width)) * 360.0 /
                                       std::ldexp(1.0, width));
        return;
    case DT_TIMEWINDOW_8: {
        // Always eight bits, whatever the description says.
        const double raw = bits.ReadSignedBits(8);
        out.Kind = TDeltaValueKind::Float;
        // The field is an offset back from time in hundredths. Example: time 10.0 and raw 25 give
        // 9.75.
        out.Float = static_cast<float>((static_cast<double>(time) * 100.0 - raw) / 100.0);
        return;
    }
    case DT_TIMEWINDOW_BIG: {
        const double raw = bits.ReadSignedBits(width);
        out.Kind = TDeltaValueKind::Float;
        // Premultiply acts as the number of units per second here. When it is zero or about 1, the
        // raw value is taken as whole seconds.
        if (AppliesDivisor(field.Premultiply))
            out.Float = static_cast<float>((static_cast<double>(time) * field.Premultiply - raw) /
                                           field.Premultiply);
        else
            out.Float = static_cast<float>(static_cast<double>(time) - raw);
        return;
    }
    case DT_STRING:
        out.Kind = TDeltaValueKind::Text;
        out.Text = bits.ReadString();
        return;
    default:
        // A type the game does not define carries no bits.
        out.Kind = TDeltaValueKind::Int;
        out.Int = 0;
        return;
    }
}

// The mask of the sent fields: up to seven bytes after a 3-bit count.
int ReadMask(TBitReader& bits, uint8_t (&mask)[8]) {
    // The 3-bit count allows 0 to 7 bytes, so mask[7] is never written and at most 56 fields can
    // be sent.
    const int maskBytes = static_cast<int>(bits.ReadBits(3));
    for (int i = 0; i < maskBytes; ++i)
        mask[i] = static_cast<uint8_t>(bits.ReadBits(8));
    return maskBytes;
}

// The bits ReadField reads for a field of a fixed width; -1 for a text.
int FieldWidth(const TDeltaField& field) {
    switch (field.BaseType()) {
    case DT_BYTE:
    case DT_SHORT:
    case DT_INTEGER:
    case DT_FLOAT:
    case DT_ANGLE:
    case DT_TIMEWINDOW_BIG:
        return BitCount(field.Bits);
    case DT_TIMEWINDOW_8:
        return 8;
    case DT_STRING:
        return -1;
    default:
        return 0;
    }
}

} // namespace

namespace {

// Moves past the delta's fields, handing those set in wanted to take when
// Select (made for each: skipping runs for most records of a reading).
template <bool Select>
void SkipOrSelect(TBitReader& bits, const TDeltaDescription& description, float time, uint64_t wanted,
                  TTakeDeltaValue take, void* context) {
    // The mask as one number, its bytes lowest first: the sent fields are its set bits.
    const int maskBytes = static_cast<int>(bits.ReadBits(3));
    // The low four mask bytes are read as one 32-bit value and any further bytes land above bit
    // 32. Example: 5 mask bytes give 32 bits, then 8 bits shifted into bits 32 to 39.
    uint64_t mask = bits.ReadBits(8 * std::min(maskBytes, 4));
    if (maskBytes > 4)
        mask |= static_cast<uint64_t>(bits.ReadBits(8 * (maskBytes - 4))) << 32;
    const size_t count = description.Fields.size();
    // Bits past the description's last field are dropped, which keeps every index below
    // Fields.size(). With 64 or more fields the shift would be undefined, but seven bytes cover at
    // most 56 bits, so nothing needs dropping there.
    if (count < 64)
        mask &= (uint64_t{1} << count) - 1;
    // Fixed widths are summed and skipped at once, before a text, a wanted
    // field or the end.
    uint64_t pending = 0;
    while (mask != 0) {
        // Taking the lowest set bit and then clearing it visits the fields in ascending index
        // order, the same order ReadDeltaValues reads them.
        const int i = std::countr_zero(mask);
        mask &= mask - 1;
        const TDeltaField& field = description.Fields[static_cast<size_t>(i)];
        // The skipped widths are flushed first so the reader sits exactly at the wanted field when
        // it is decoded.
        if (Select && (wanted >> i) & 1) {
            bits.SkipBits(pending);
            pending = 0;
            TDeltaValue value;
            value.FieldIndex = static_cast<uint16_t>(i);
            ReadField(bits, field, time, value);
            take(context, value);
            continue;
        }
        // Unknown types have width 0 and add nothing. A text (-1) has no fixed width, so the
        // pending bits are flushed and the string is skipped by its own terminator.
        const int width = FieldWidth(field);
        if (width >= 0) {
            pending += static_cast<uint64_t>(width);
            continue;
        }
        bits.SkipBits(pending);
        pending = 0;
        bits.SkipString();
    }
    // This last flush leaves the reader just past the delta. Without it, trailing fixed-width
    // fields would stay unread.
    bits.SkipBits(pending);
}

} // namespace

// The cache is keyed only by the description's address. A change to Names is not noticed until a
// different description is passed.
uint64_t TFieldSelection::MaskOf(const TDeltaDescription& description) {
    if (For == &description)
        return Mask;
    For = &description;
    Mask = 0;
    // Only the first 64 fields can be matched, because the mask has 64 bits. If one field matches
    // several names, the last of them is the one kept in NameAt.
    NameAt.assign(std::min<size_t>(description.Fields.size(), 64), 0);
    for (size_t field = 0; field < NameAt.size(); ++field)
        for (size_t name = 0; name < Names.size(); ++name)
            if (description.Fields[field].Name == Names[name]) {
                Mask |= uint64_t{1} << field;
                NameAt[field] = static_cast<uint8_t>(name);
            }
    return Mask;
}

void SkipDelta(TBitReader& bits, const TDeltaDescription& description) {
    // Time and callback go unused when Select is false, so placeholders suffice.
    SkipOrSelect<false>(bits, description, 0, 0, nullptr, nullptr);
}

void ReadDeltaSelected(TBitReader& bits, const TDeltaDescription& description, float time,
                       uint64_t wanted, TTakeDeltaValue take, void* context) {
    SkipOrSelect<true>(bits, description, time, wanted, take, context);
}

void ReadDeltaValues(TBitReader& bits, const TDeltaDescription& description, float time,
                     std::vector<TDeltaValue>& values) {
    // Mask bytes that are not sent stay zero, so their fields count as unsent. The loop stops at
    // whichever is smaller: the field count or the number of mask bits sent.
    uint8_t mask[8] = {};
    const size_t sendable = static_cast<size_t>(ReadMask(bits, mask)) * 8;
    const size_t count = description.Fields.size();
    for (size_t i = 0; i < count && i < sendable; ++i) {
        // Field i is bit i % 8 of byte i / 8. Example: field 10 is bit 2 of the second byte.
        if ((mask[i / 8] & (1u << (i % 8))) == 0)
            continue;
        // Values are appended and the vector is never cleared here, so a caller that reuses it
        // must clear it first.
        TDeltaValue& value = values.emplace_back();
        value.FieldIndex = static_cast<uint16_t>(i);
        ReadField(bits, description.Fields[i], time, value);
    }
}

TDelta ReadDelta(TBitReader& bits, const TDeltaDescriptionPtr& description, float time) {
    TDelta delta;
    delta.Description = description;
    ReadDeltaValues(bits, *description, time, delta.Values);
    return delta;
}

const std::string& TDelta::FieldName(const TDeltaValue& value) const {
    // FieldIndex is used unchecked, so the value must belong to this delta.
    return Description->Fields[value.FieldIndex].Name;
}

// The search is linear and returns the first value whose field has that name.
const TDeltaValue* TDelta::Find(const std::string& name) const {
    for (const TDeltaValue& value : Values)
        if (FieldName(value) == name)
            return &value;
    return nullptr;
}

// Fields are emitted in stored order, which is ascending field index.
void TDelta::Visit(TFieldVisitor& visitor, const char* key) const {
    visitor.BeginObject(key);
    for (const TDeltaValue& value : Values) {
        const std::string& name = FieldName(value);
        switch (value.Kind) {
        case TDeltaValueKind::Int:
            visitor.Int(name, value.Int);
            break;
        case TDeltaValueKind::Float:
            visitor.Float(name, value.Float);
            break;
        case TDeltaValueKind::Text:
            visitor.Text(name, value.Text);
            break;
        }
    }
    visitor.EndObject();
}

} // namespace orvalin
