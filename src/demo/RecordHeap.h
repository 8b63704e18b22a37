#pragma once
// Memory for the records of a reading (frames and decoded messages). A reading
// makes hundreds of thousands of them one after the other and they are freed
// together when the next reading starts, so they are cut from large blocks
// instead of taking one heap allocation (and, for fresh memory, a page fault
// every few records) each. Any thread may free a record.

#include <cstddef>

namespace orvalin {

// The size of the blocks records are cut from: a reading's fixed cost in
// memory, whatever the size of the file.
inline constexpr size_t kRecordHeapBlock = 2 * 1024 * 1024;

void* AllocateRecord(size_t size);
void ReleaseRecord(void* record, size_t size) noexcept;

} // namespace orvalin
