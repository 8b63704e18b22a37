#pragma once
// Memory for the records of a reading (frames and decoded messages). A reading
// makes hundreds of thousands of them one after the other and they are freed
// together when the next reading starts, so they are cut from large blocks
// instead of taking one heap allocation (and, for fresh memory, a page fault
// every few records) each. Any thread may free a record.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

namespace orvalin {

// The size of the blocks records are cut from: a reading's fixed cost in
// memory, whatever the size of the file.
inline constexpr size_t kRecordHeapBlock = 2 * 1024 * 1024;

// Records are 8-byte aligned (a pointer's alignment; no record needs more):
// the smallest frames then take 24 bytes, not 32.
inline constexpr size_t kRecordAlign = 8;

// Records up to this size are cut from the blocks, each block aligned to its
// size: such a record lies in the block its address masked by the block size
// gives. Larger ones take the plain heap.
inline constexpr size_t kLargestBlockRecord = 4096;

void* AllocateRecord(size_t size);
void ReleaseRecord(void* record, size_t size) noexcept;

// Bytes the record heap holds from the system now: its blocks, and the
// records too large for them. What the records of the readings still alive
// cost, whatever the heap's own bookkeeping.
int64_t RecordHeapBytes() noexcept;

// For the lists inside records (a frame's messages): their memory is cut
// from the same blocks as the records that own them.
template <class T> struct TRecordAllocator {
    using value_type = T;
    static_assert(alignof(T) <= kRecordAlign, "records are 8-byte aligned");

    TRecordAllocator() = default;
    template <class U> TRecordAllocator(const TRecordAllocator<U>&) noexcept {}

    T* allocate(size_t count) {
        if (count > std::numeric_limits<size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(AllocateRecord(count * sizeof(T)));
    }
    void deallocate(T* items, size_t count) noexcept { ReleaseRecord(items, count * sizeof(T)); }

    friend bool operator==(const TRecordAllocator&, const TRecordAllocator&) { return true; }
};

} // namespace orvalin
