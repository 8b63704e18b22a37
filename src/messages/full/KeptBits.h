#pragma once
// A bit-packed body kept as it came, in the record heap with its message: its
// bytes cost less than their decoded values (an entity list decodes to about
// five times its size), so the values are decoded again when looked at.

#include "messages/full/BitReader.h"

#include <cstddef>
#include <cstdint>

namespace orvalin {

class TKeptBits {
public:
    TKeptBits() = default;
    // A copy of size bytes, read later in order.
    TKeptBits(const uint8_t* data, size_t size, TBitOrder order = TBitOrder::LowFirst);
    TKeptBits(TKeptBits&& other) noexcept;
    TKeptBits& operator=(TKeptBits&& other) noexcept;
    TKeptBits(const TKeptBits&) = delete;
    TKeptBits& operator=(const TKeptBits&) = delete;
    ~TKeptBits();

    // A reader from the first kept bit.
    TBitReader Reader() const { return TBitReader(Data, Size, 0, Order); }

private:
    void Release() noexcept;

    uint8_t* Data = nullptr;
    uint32_t Size = 0;
    TBitOrder Order = TBitOrder::LowFirst;
};

} // namespace orvalin
