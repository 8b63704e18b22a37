/*
 * Owns a copy of a bit-packed body in record-heap memory. The copy can be moved but not copied, so
 * only one object at a time holds the block, and it hands that block back to ReleaseRecord when
 * destroyed or assigned over.
 */
#include "messages/full/KeptBits.h"

#include "demo/RecordHeap.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace orvalin {

// An empty body allocates nothing, so Reader sees zero bytes and Release has nothing to free. Size
// is 32-bit, so anything larger is refused before any allocation.
TKeptBits::TKeptBits(const uint8_t* data, size_t size, TBitOrder order) : Order(order) {
    if (size == 0)
        return;
    if (size > std::numeric_limits<uint32_t>::max())
        throw std::length_error("a bit-packed body of more than 4 GB");
    Data = static_cast<uint8_t*>(AllocateRecord(size));
    std::memcpy(Data, data, size);
    Size = static_cast<uint32_t>(size);
}

TKeptBits::TKeptBits(TKeptBits&& other) noexcept
    : Data(std::exchange(other.Data, nullptr)), Size(std::exchange(other.Size, 0)),
      Order(other.Order) {}

// The self check keeps Release from freeing the very block that is about to be taken over.
TKeptBits& TKeptBits::operator=(TKeptBits&& other) noexcept {
    if (this != &other) {
        Release();
        Data = std::exchange(other.Data, nullptr);
        Size = std::exchange(other.Size, 0);
        Order = other.Order;
    }
    return *this;
}

TKeptBits::~TKeptBits() {
    Release();
}

// ReleaseRecord gets back the same size that AllocateRecord was given.
void TKeptBits::Release() noexcept {
    if (Data)
        ReleaseRecord(Data, Size);
    Data = nullptr;
    Size = 0;
}

} // namespace orvalin
