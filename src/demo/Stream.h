#pragma once
// Byte streams the demo reader works on: the demo file itself and in-memory
// copies of one record or block. Reads past the end deliver what exists; the
// position advances only over delivered bytes. Seeks are not clamped.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace orvalin {

enum class TSeekOrigin { Beginning, Current, End };

class TMemoryStream;

class TStream {
public:
    virtual ~TStream() = default;
    // The stream itself when it is a TMemoryStream (null otherwise): the
    // primitive reads then take its bytes without a virtual call per field.
    TMemoryStream* AsMemory() const { return Memory; }
    // Copies up to count bytes into buffer; returns how many were delivered.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Moves the position; returns the new position.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t Position() const = 0;
    virtual int64_t Size() const = 0;
    // The next count bytes where the stream already holds them in memory,
    // consumed; nullptr (nothing consumed) when they would have to be read.
    // They stay valid until the stream reads, seeks or changes next.
    virtual const uint8_t* TakeInPlace(int64_t /*count*/) { return nullptr; }

protected:
    TStream() = default;
    explicit TStream(TMemoryStream* self) : Memory(self) {}
    // A copy reads through its virtual functions; an assignment keeps the
    // stream's own kind.
    TStream(const TStream&) {}
    TStream& operator=(const TStream&) { return *this; }

private:
    TMemoryStream* Memory = nullptr;
};

// A stream over bytes held in memory: its own copy of a record or block, or a
// view of bytes another stream holds.
class TMemoryStream final : public TStream {
public:
    TMemoryStream() : TStream(this) {}
    explicit TMemoryStream(std::vector<uint8_t> bytes)
        : TStream(this), Bytes(std::move(bytes)), Base(Bytes.data()),
          Length(static_cast<int64_t>(Bytes.size())) {}
    // A copy owns its bytes, also when the original was a view.
    TMemoryStream(const TMemoryStream& other)
        : TStream(this), Bytes(other.Data().begin(), other.Data().end()), Base(Bytes.data()),
          Length(other.Length), Pos(other.Pos), RanShort(other.RanShort) {}
    // Moving a vector keeps its memory, so Base stays right for both kinds.
    TMemoryStream(TMemoryStream&& other) noexcept
        : TStream(this), Bytes(std::move(other.Bytes)), Base(other.Base), Length(other.Length),
          Pos(other.Pos), RanShort(other.RanShort) {
        other.Forget();
    }
    TMemoryStream& operator=(const TMemoryStream& other) {
        if (this != &other) {
            Bytes.assign(other.Data().begin(), other.Data().end());
            Base = Bytes.data();
            Length = other.Length;
            Pos = other.Pos;
            RanShort = other.RanShort;
        }
        return *this;
    }
    TMemoryStream& operator=(TMemoryStream&& other) noexcept {
        if (this != &other) {
            Bytes = std::move(other.Bytes);
            Base = other.Base;
            Length = other.Length;
            Pos = other.Pos;
            RanShort = other.RanShort;
            other.Forget();
        }
        return *this;
    }

    // Defined here so that reads through a TMemoryStream& are inlined.
    int64_t Read(void* buffer, int64_t count) override {
        const int64_t size = Size();
        if (count <= 0)
            return 0;
        if (Pos >= size || Pos < 0) {
            RanShort = true;
            return 0;
        }
        const int64_t n = count < size - Pos ? count : size - Pos;
        std::memcpy(buffer, Base + Pos, static_cast<size_t>(n));
        Pos += n;
        if (n < count)
            RanShort = true;
        return n;
    }
    // The next byte, or -1 (nothing consumed) at or past the end.
    int NextByte() {
        if (Pos < 0 || Pos >= Size()) {
            RanShort = true;
            return -1;
        }
        return Base[Pos++];
    }
    // True once a read (Read, NextByte) asked for bytes the stream did not
    // have; new content (CopyFrom, View) or ClearRanShort forgets it.
    bool RanShortOfBytes() const { return RanShort; }
    void ClearRanShort() { RanShort = false; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Position() const override { return Pos; }
    int64_t Size() const override { return Length; }
    const uint8_t* TakeInPlace(int64_t count) override {
        if (count <= 0 || Pos < 0 || Pos > Length || count > Length - Pos)
            return nullptr;
        const uint8_t* bytes = Base + Pos;
        Pos += count;
        return bytes;
    }

    // Replaces the content with the next count bytes of source and moves to the
    // start. Fails (returns false, content emptied) when count is negative or
    // the source cannot supply count bytes; the source then keeps the bytes it
    // had to deliver consumed.
    bool CopyFrom(TStream& source, int64_t count);
    // Shows count bytes that someone else holds (they must outlive the view)
    // and moves to the start; the stream's own memory is kept for later copies.
    void View(const uint8_t* bytes, int64_t count) {
        Base = bytes;
        Length = count;
        Pos = 0;
        RanShort = false;
    }

    std::span<const uint8_t> Data() const { return {Base, static_cast<size_t>(Length)}; }

private:
    void Forget() {
        Base = nullptr;
        Length = 0;
        Pos = 0;
        RanShort = false;
    }

    // The content is the first Length bytes. A stream that copies one record
    // after another keeps the memory of the largest: no allocation, and no
    // bytes cleared only to be overwritten, per record.
    std::vector<uint8_t> Bytes;
    const uint8_t* Base = nullptr; // Bytes.data(), or the bytes viewed
    int64_t Length = 0;
    int64_t Pos = 0;
    bool RanShort = false;
};

// A read-only file stream with a read buffer, so that field-sized reads do not
// each cost a system call.
class TFileStream final : public TStream {
public:
    TFileStream() = default;
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // Opens the file read-only. Returns false when it cannot be opened or is
    // no regular file (a folder, a FIFO: the open never waits).
    bool Open(const std::string& fileName);
    void Close();
    bool IsOpen() const { return File != nullptr; }

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Position() const override { return Pos; }
    int64_t Size() const override { return FileSizeBytes; }
    // Bytes that lie whole in the read buffer; the others are not read ahead.
    const uint8_t* TakeInPlace(int64_t count) override;

private:
    bool Fill();

    std::FILE* File = nullptr;
    int64_t FileSizeBytes = 0;
    int64_t Pos = 0;
    std::vector<uint8_t> Buffer;
    int64_t BufferStart = 0;  // file offset of Buffer[0]
    int64_t BufferLength = 0; // valid bytes in Buffer
    int64_t FilePos = 0;      // where the FILE stands
};

} // namespace orvalin
