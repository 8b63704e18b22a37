#pragma once
// The frames of a segment. A long recording has millions, each a few dozen
// bytes of the record heap, so the list refers to each in 4 bytes rather than
// a pointer's 8: which of the heap's blocks the frame lies in (one of the
// list's blocks) and where in it.

#include "demo/RecordHeap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace orvalin {

class THLDemoMacro;

// A listed frame as the list hands it out; the list keeps owning it.
class TFrameRef {
public:
    explicit TFrameRef(THLDemoMacro* frame = nullptr) : Frame(frame) {}
    THLDemoMacro* get() const { return Frame; }
    THLDemoMacro* operator->() const { return Frame; }
    THLDemoMacro& operator*() const { return *Frame; }
    explicit operator bool() const { return Frame != nullptr; }

private:
    THLDemoMacro* Frame;
};

class TFrameList {
public:
    TFrameList() = default;
    TFrameList(const TFrameList&) = delete;
    TFrameList& operator=(const TFrameList&) = delete;
    TFrameList(TFrameList&& other) noexcept;
    TFrameList& operator=(TFrameList&& other) noexcept;
    ~TFrameList() { clear(); }

    // Takes the frame over; it must come from the record heap (every frame does).
    void push_back(std::unique_ptr<THLDemoMacro> frame);
    // Destroys every frame.
    void clear() noexcept;

    size_t size() const { return Count; }
    bool empty() const { return Count == 0; }
    TFrameRef operator[](size_t index) const { return TFrameRef(At(index)); }
    TFrameRef front() const { return (*this)[0]; }
    TFrameRef back() const { return (*this)[Count - 1]; }

    class const_iterator {
    public:
        const_iterator(const TFrameList* list, size_t index) : List(list), Index(index) {}
        TFrameRef operator*() const { return (*List)[Index]; }
        const_iterator& operator++() {
            ++Index;
            return *this;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.Index == b.Index; }

    private:
        const TFrameList* List;
        size_t Index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, Count}; }

private:
    // A block's records start on 8-byte steps: 18 bits say where, the other 14 which block.
    static constexpr unsigned kPlaceBits = 18;
    static constexpr size_t kMostBlocks = size_t{1} << (32 - kPlaceBits);
    static constexpr size_t kRefsPerChunk = 1024; // 4 KiB: grown without copying the references
    static_assert(kRecordHeapBlock / kRecordAlign <= (size_t{1} << kPlaceBits));

    THLDemoMacro* At(size_t index) const;
    uint32_t BlockNumber(uintptr_t block);

    std::vector<uintptr_t> Blocks;
    std::vector<std::unique_ptr<uint32_t[]>> Chunks;
    size_t Count = 0;
    uint32_t LastBlock = 0;
};

} // namespace orvalin
