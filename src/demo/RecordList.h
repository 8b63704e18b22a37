#pragma once
// A list kept inside a record (a frame's messages): one pointer in the record,
// the items and their count in the record heap. Most game-data frames of a
// long recording hold a handful of messages or none, and an empty list costs
// the record nothing but that pointer.

#include "demo/RecordHeap.h"

#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>

namespace orvalin {

template <class T> class TRecordList {
public:
    TRecordList() = default;
    TRecordList(const TRecordList&) = delete;
    TRecordList& operator=(const TRecordList&) = delete;
    TRecordList(TRecordList&& other) noexcept : Storage(std::exchange(other.Storage, nullptr)) {}
    TRecordList& operator=(TRecordList&& other) noexcept {
        if (this != &other) {
            Release();
            Storage = std::exchange(other.Storage, nullptr);
        }
        return *this;
    }
    ~TRecordList() { Release(); }

    size_t size() const { return Storage ? Storage->Size : 0; }
    size_t capacity() const { return Storage ? Storage->Capacity : 0; }
    bool empty() const { return size() == 0; }
    T* begin() { return Items(); }
    T* end() { return Items() + size(); }
    const T* begin() const { return Items(); }
    const T* end() const { return Items() + size(); }
    T& operator[](size_t index) { return Items()[index]; }
    const T& operator[](size_t index) const { return Items()[index]; }
    T& front() { return Items()[0]; }
    T& back() { return Items()[size() - 1]; }
    const T& back() const { return Items()[size() - 1]; }

    // An empty list takes its storage at the first item: a frame whose block
    // holds nothing keeps nothing.
    void reserve(size_t count) {
        if (!empty() && count > capacity())
            Grow(count);
    }
    // Room for count items now, also in an empty list: for a first item when
    // the count to come is known (storage that grows leaves the old behind in
    // the record heap until the whole reading goes).
    void reserve_exactly(size_t count) {
        if (count > capacity())
            Grow(count);
    }
    void push_back(T&& item) { emplace_back(std::move(item)); }
    template <class... Args> T& emplace_back(Args&&... args) {
        if (size() == capacity())
            Grow(capacity() < kFirstCapacity ? kFirstCapacity : 2 * capacity());
        T* item = new (Items() + Storage->Size) T(std::forward<Args>(args)...);
        ++Storage->Size;
        return *item;
    }
    void clear() noexcept {
        if (!Storage)
            return;
        for (T& item : *this)
            item.~T();
        Storage->Size = 0;
    }

private:
    struct alignas(T) THead {
        uint32_t Size = 0;
        uint32_t Capacity = 0;
    };
    static constexpr size_t kFirstCapacity = 4;

    T* Items() const { return Storage ? reinterpret_cast<T*>(Storage + 1) : nullptr; }
    static size_t Bytes(size_t capacity) { return sizeof(THead) + capacity * sizeof(T); }

    void Grow(size_t capacity) {
        if (capacity > UINT32_MAX)
            throw std::length_error("a record list of more than 4294967295 items");
        auto* grown = new (AllocateRecord(Bytes(capacity))) THead{static_cast<uint32_t>(size()),
                                                                  static_cast<uint32_t>(capacity)};
        T* to = reinterpret_cast<T*>(grown + 1);
        for (size_t i = 0; i < size(); ++i) {
            new (to + i) T(std::move(Items()[i]));
            Items()[i].~T();
        }
        if (Storage)
            ReleaseRecord(Storage, Bytes(Storage->Capacity));
        Storage = grown;
    }
    void Release() noexcept {
        if (!Storage)
            return;
        clear();
        ReleaseRecord(Storage, Bytes(Storage->Capacity));
        Storage = nullptr;
    }

    THead* Storage = nullptr;
};

} // namespace orvalin
