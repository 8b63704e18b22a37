/*
 * Builds a delta description from a deltadescription message. Each field entry is decoded as a
 * delta against the fixed meta description, and the sent values are copied into a TDeltaField
 * according to their index in that meta list.
 */
#include "messages/full/DeltaDescription.h"

#include "messages/full/BitReader.h"
#include "messages/full/DeltaDecoder.h"

namespace orvalin {

const TDeltaDescription& MetaDeltaDescription() {
    // The meta list is built once, on first use. Its two float factors use premultiply 4000, so a
    // raw 4000 decodes to 1.0.
    static const TDeltaDescription meta{
        "delta_description_t",
        {
            {"fieldType", DT_INTEGER, 0, 1, 32, 1.0f, 1.0f},
            {"fieldName", DT_STRING, 0, 1, 8, 1.0f, 1.0f},
            {"fieldOffset", DT_INTEGER, 0, 1, 16, 1.0f, 1.0f},
            {"fieldSize", DT_INTEGER, 0, 1, 8, 1.0f, 1.0f},
            {"significant_bits", DT_INTEGER, 0, 1, 8, 1.0f, 1.0f},
            {"premultiply", DT_FLOAT, 0, 1, 32, 4000.0f, 1.0f},
            {"postmultiply", DT_FLOAT, 0, 1, 32, 4000.0f, 1.0f},
        }};
    return meta;
}

TDeltaDescription ReadDeltaDescriptionFields(TBitReader& bits, std::string name) {
    TDeltaDescription description;
    description.Name = std::move(name);
    const uint32_t count = bits.ReadBits(16);
    const TDeltaDescription& meta = MetaDeltaDescription();
    std::vector<TDeltaValue> values;
    for (uint32_t i = 0; i < count; ++i) {
        // A count that runs past the block would only add empty entries.
        if (bits.Overrun())
            break;
        values.clear();
        ReadDeltaValues(bits, meta, 0.0f, values);
        // Fields not sent are zero: the entry is a delta against an all-zero one.
        TDeltaField field{};
        field.Premultiply = 0.0f;
        field.Postmultiply = 0.0f;
        for (const TDeltaValue& value : values) {
            // The case numbers follow the order of the meta fields. Reordering that list would put
            // values into the wrong members.
            switch (value.FieldIndex) {
            case 0: field.Type = static_cast<uint32_t>(value.Int); break;
            case 1: field.Name = value.Text; break;
            case 2: field.Offset = static_cast<uint32_t>(value.Int); break;
            case 3: field.Size = static_cast<uint32_t>(value.Int); break;
            case 4: field.Bits = static_cast<uint32_t>(value.Int); break;
            case 5: field.Premultiply = value.Float; break;
            case 6: field.Postmultiply = value.Float; break;
            }
        }
        description.Fields.push_back(std::move(field));
    }
    return description;
}

} // namespace orvalin
