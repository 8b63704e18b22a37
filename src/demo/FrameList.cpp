/*
 * Stores each frame as a 4-byte reference: the upper bits index Blocks, the record-heap blocks
 * seen so far, and the lower bits give the frame's offset in that block in 8-byte steps. push_back
 * finds or adds the block through BlockNumber and writes the reference into 1024-entry chunks; At
 * unpacks it. The list owns each frame from push_back until clear, which deletes them all through
 * At.
 */
#include "demo/FrameList.h"

#include "demo/DemoRecords.h"

#include <new>
#include <utility>

namespace orvalin {

TFrameList::TFrameList(TFrameList&& other) noexcept
    : Blocks(std::move(other.Blocks)), Chunks(std::move(other.Chunks)), Count(std::exchange(other.Count, 0)),
      LastBlock(std::exchange(other.LastBlock, 0)) {}

TFrameList& TFrameList::operator=(TFrameList&& other) noexcept {
    if (this != &other) {
        // This list's own frames are destroyed first, so they are not leaked when other's storage
        // replaces them.
        clear();
        Blocks = std::move(other.Blocks);
        Chunks = std::move(other.Chunks);
        Count = std::exchange(other.Count, 0);
        LastBlock = std::exchange(other.LastBlock, 0);
    }
    return *this;
}

THLDemoMacro* TFrameList::At(size_t index) const {
    const uint32_t ref = Chunks[index / kRefsPerChunk][index % kRefsPerChunk];
    // Example: ref 0x40005 gives block 1 (0x40005 >> 18) and place 5 * 8 = 40 bytes into it.
    const uintptr_t place = uintptr_t{ref & ((uint32_t{1} << kPlaceBits) - 1)} * kRecordAlign;
    return reinterpret_cast<THLDemoMacro*>(Blocks[ref >> kPlaceBits] + place);
}

// Frames are pushed in the order they were cut, mostly from the block of the frame before.
uint32_t TFrameList::BlockNumber(uintptr_t block) {
    if (LastBlock < Blocks.size() && Blocks[LastBlock] == block)
        return LastBlock;
    // The search runs newest first, since a frame that misses LastBlock most likely lies in a
    // recent block.
    for (size_t i = Blocks.size(); i-- > 0;) {
        if (Blocks[i] == block)
            return LastBlock = static_cast<uint32_t>(i);
    }
    if (Blocks.size() == kMostBlocks)
        throw std::bad_alloc(); // 32 GiB of records in one segment
    Blocks.push_back(block);
    return LastBlock = static_cast<uint32_t>(Blocks.size() - 1);
}

void TFrameList::push_back(std::unique_ptr<THLDemoMacro> frame) {
    const auto address = reinterpret_cast<uintptr_t>(frame.get());
    // Masking works only because heap blocks are aligned to their 2 MiB size: address 0x600028
    // gives block 0x600000 and place 0x28 / 8 = 5.
    const uintptr_t block = address & ~(uintptr_t{kRecordHeapBlock} - 1);
    const uint32_t number = BlockNumber(block);
    if (Count == Chunks.size() * kRefsPerChunk)
        Chunks.push_back(std::make_unique<uint32_t[]>(kRefsPerChunk));
    Chunks[Count / kRefsPerChunk][Count % kRefsPerChunk] =
        (number << kPlaceBits) | static_cast<uint32_t>((address - block) / kRecordAlign);
    ++Count;
    // The frame is released only after its reference is stored, so if BlockNumber or the chunk
    // allocation throws, the unique_ptr still deletes it.
    frame.release();
}

void TFrameList::clear() noexcept {
    for (size_t i = 0; i < Count; ++i)
        delete At(i);
    Count = 0;
    Chunks.clear();
    Blocks.clear();
    LastBlock = 0;
}

} // namespace orvalin
