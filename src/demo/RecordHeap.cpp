#include "demo/RecordHeap.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Under the address sanitizer the blocks are poisoned but for the records
// alive in them, so an access past a record or to a freed one is reported as
// it would be on the plain heap. (The thread sanitizer sees the blocks'
// atomic counts as they are.)
#if defined(__SANITIZE_ADDRESS__)
#define ORVALIN_POISON_RECORDS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVALIN_POISON_RECORDS 1
#endif
#endif
#ifdef ORVALIN_POISON_RECORDS
#include <sanitizer/asan_interface.h>
#define ORVALIN_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ORVALIN_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define ORVALIN_POISON(address, size) ((void)(address), (void)(size))
#define ORVALIN_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace orvalin {

namespace {

constexpr size_t kBlockSize = kRecordHeapBlock; // one huge page where the system offers them
constexpr size_t kAlign = kRecordAlign;
constexpr size_t kLargest = kLargestBlockRecord;

std::atomic<int64_t> HeldBytes{0};

void Held(int64_t bytes) noexcept { HeldBytes.fetch_add(bytes, std::memory_order_relaxed); }

// The head of a block: the records still alive in it, plus one while it is the
// block its thread cuts from. The last release frees the block.
struct alignas(kAlign) TBlock {
    std::atomic<size_t> Live{1};
};

// Blocks are aligned to their size, so a record finds its block by masking
// its address. On Linux they are mapped on their own and unmapped when their
// last record goes: the memory of a reading goes back to the system when the
// next one starts (blocks from malloc stay in its free lists, and after the
// first freed one glibc stops mapping them on their own).
void* AllocateBlockMemory() {
#if defined(__linux__)
    void* mapped = ::mmap(nullptr, 2 * kBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kBlockSize - 1) & ~(uintptr_t{kBlockSize} - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const uintptr_t tail = start + 2 * kBlockSize - (aligned + kBlockSize))
        ::munmap(reinterpret_cast<void*>(aligned + kBlockSize), tail);
    Held(kBlockSize);
    return reinterpret_cast<void*>(aligned);
#else
    void* memory = ::operator new(kBlockSize, std::align_val_t{kBlockSize});
    Held(kBlockSize);
    return memory;
#endif
}

void FreeBlockMemory(void* memory) noexcept {
    ORVALIN_UNPOISON(memory, kBlockSize);
    Held(-static_cast<int64_t>(kBlockSize));
#if defined(__linux__)
    ::munmap(memory, kBlockSize);
#else
    ::operator delete(memory, std::align_val_t{kBlockSize});
#endif
}

void Unreference(TBlock* block) noexcept {
    if (block->Live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~TBlock();
        FreeBlockMemory(block);
    }
}

// The block the calling thread cuts records from.
struct TCursor {
    TBlock* Block = nullptr;
    size_t Used = 0;
    ~TCursor() {
        if (Block)
            Unreference(Block);
    }
};
thread_local TCursor Cursor;

TBlock* NewBlock() {
    void* memory = AllocateBlockMemory();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    ::madvise(memory, kBlockSize, MADV_HUGEPAGE); // a hint: fine if refused
#endif
    ORVALIN_POISON(static_cast<char*>(memory) + sizeof(TBlock), kBlockSize - sizeof(TBlock));
    return new (memory) TBlock;
}

} // namespace

void* AllocateRecord(size_t size) {
    const size_t requested = size;
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (size > kLargest) {
        void* record = ::operator new(size);
        Held(static_cast<int64_t>(size));
        return record;
    }
    TCursor& cursor = Cursor;
    if (!cursor.Block || cursor.Used + size > kBlockSize) {
        TBlock* block = NewBlock();
        if (cursor.Block)
            Unreference(cursor.Block);
        cursor.Block = block;
        cursor.Used = sizeof(TBlock);
    }
    cursor.Block->Live.fetch_add(1, std::memory_order_relaxed);
    void* record = reinterpret_cast<char*>(cursor.Block) + cursor.Used;
    cursor.Used += size;
    ORVALIN_UNPOISON(record, requested); // the padding after it stays poisoned
    return record;
}

void ReleaseRecord(void* record, size_t size) noexcept {
    if (!record)
        return;
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (size > kLargest) {
        Held(-static_cast<int64_t>(size));
        ::operator delete(record);
        return;
    }
    ORVALIN_POISON(record, size); // a use after the release is reported
    const auto address = reinterpret_cast<uintptr_t>(record);
    Unreference(reinterpret_cast<TBlock*>(address & ~(uintptr_t{kBlockSize} - 1)));
}

int64_t RecordHeapBytes() noexcept { return HeldBytes.load(std::memory_order_relaxed); }

} // namespace orvalin
