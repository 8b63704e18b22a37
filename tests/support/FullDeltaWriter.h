#pragma once
// Writes delta descriptions and delta headers as the game's server does, for
// fixtures of the full decoding.

#include "demobuilder/DemoBuilder.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace orvalin::testsupport {

struct TDeltaFieldSpec {
    std::string Name;
    uint32_t Type = 0; // DT_ bits
    uint32_t Bits = 0;
    float Premultiply = 1.0f;
    float Postmultiply = 1.0f;
};

// A complete deltadescription message: id 14, the name, the bit part.
std::vector<uint8_t> DeltaDescriptionMessage(const std::string& name,
                                             const std::vector<TDeltaFieldSpec>& fields);

// The mask of a delta that sends the listed fields; the caller then writes
// the bits of each sent field in order. No fields: the 3-bit empty form.
void WriteDeltaMask(demobuilder::TBits& bits, std::initializer_list<int> sentFields);

// A sign-magnitude value: the sign bit, then width - 1 magnitude bits.
void WriteSignedBits(demobuilder::TBits& bits, int32_t value, int width);

// A description with the usual names of the entity, player, beam, client,
// weapon and event tables, each a single 8-bit integer field "value": enough
// to place messages whose deltas send nothing or only that field.
std::vector<uint8_t> MinimalDescriptions();

} // namespace orvalin::testsupport
