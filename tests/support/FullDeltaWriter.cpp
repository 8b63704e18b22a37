/*
 * Builds the bit layouts of delta-encoded fixtures with TBits and TBytes: field masks,
 * sign-magnitude values and whole deltadescription messages. Each field entry of a description is
 * itself a delta against a description of all zeros, so zero members are left out of its mask.
 * MinimalDescriptions concatenates six such messages, one per table name, each with one field.
 */
#include "FullDeltaWriter.h"

#include <algorithm>
#include <cmath>

namespace orvalin::testsupport {

using demobuilder::TBits;
using demobuilder::TBytes;

// Fields are numbered from 0, low bit first. Fields 0 and 9 set mask[0] bit 0 and mask[1] bit 1,
// so the count 2 goes in 3 bits, followed by the bytes 0x01 and 0x02. The count must fit in 3
// bits, so fields stay below 56. An empty list writes only the 3-bit zero.
void WriteDeltaMask(TBits& bits, std::initializer_list<int> sentFields) {
    uint8_t mask[8] = {};
    int bytes = 0;
    for (int field : sentFields) {
        mask[field / 8] = static_cast<uint8_t>(mask[field / 8] | (1u << (field % 8)));
        bytes = std::max(bytes, field / 8 + 1);
    }
    bits.Bits(static_cast<uint32_t>(bytes), 3);
    for (int i = 0; i < bytes; ++i)
        bits.Bits(mask[i], 8);
}

// For example, -5 with width 8 is the bit 1 followed by 5 in 7 bits.
void WriteSignedBits(TBits& bits, int32_t value, int width) {
    bits.Bit(value < 0);
    bits.Bits(static_cast<uint32_t>(value < 0 ? -value : value), width - 1);
}

std::vector<uint8_t> DeltaDescriptionMessage(const std::string& name,
                                             const std::vector<TDeltaFieldSpec>& fields) {
    TBits bits;
    bits.Bits(static_cast<uint32_t>(fields.size()), 16);
    for (const TDeltaFieldSpec& field : fields) {
        // Meta fields: type, name, offset, size, bits, premultiply, postmultiply.
        // Zero values are not sent: the entry is a delta against zeros.
        const uint32_t pre = static_cast<uint32_t>(std::lround(field.Premultiply * 4000.0));
        const uint32_t post = static_cast<uint32_t>(std::lround(field.Postmultiply * 4000.0));
        // Type, name and size are always sent. Offset (2) never is, so it stays zero.
        std::vector<int> sent = {0, 1, 3};
        if (field.Bits != 0)
            sent.push_back(4);
        if (pre != 0)
            sent.push_back(5);
        if (post != 0)
            sent.push_back(6);
        uint8_t mask = 0;
        for (int index : sent)
            mask = static_cast<uint8_t>(mask | (1u << index));
        // Same form as WriteDeltaMask with one mask byte: the count 1 in 3 bits, then the mask.
        bits.Bits(1, 3).Bits(mask, 8);
        bits.Bits(field.Type, 32);
        bits.String(field.Name);
        // Size is always 1 and is sent, since it is in the mask.
        bits.Bits(1, 8); // size
        if (field.Bits != 0)
            bits.Bits(field.Bits, 8);
        if (pre != 0)
            bits.Bits(pre, 32);
        if (post != 0)
            bits.Bits(post, 32);
    }
    TBytes message;
    // The message id, the description's name, then the packed bits.
    message.U8(14).String(name).Append(bits.Bytes());
    return message.Data;
}

// Every table gets the same single field, named "value", of 8 bits.
std::vector<uint8_t> MinimalDescriptions() {
    TBytes all;
    for (const char* name : {"entity_state_t", "entity_state_player_t", "custom_entity_state_t",
                             "clientdata_t", "weapon_data_t", "event_t"})
        all.Append(DeltaDescriptionMessage(name, {{"value", 0x00000008, 8}}));
    return all.Data;
}

} // namespace orvalin::testsupport
