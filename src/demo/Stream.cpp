#include "demo/Stream.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <cstring>

namespace orvalin {

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    switch (origin) {
    case TSeekOrigin::Beginning: Pos = offset; break;
    case TSeekOrigin::Current: Pos += offset; break;
    case TSeekOrigin::End: Pos = Size() + offset; break;
    }
    return Pos;
}

bool TMemoryStream::CopyFrom(TStream& source, int64_t count) {
    Base = Bytes.data();
    Pos = 0;
    Length = 0;
    RanShort = false;
    if (count < 0)
        return false;
    // Bound the allocation by what the source can still supply.
    const int64_t available = std::max<int64_t>(0, source.Size() - source.Position());
    if (count > available)
        return false;
    if (static_cast<size_t>(count) > Bytes.size()) {
        Bytes.resize(static_cast<size_t>(count));
        Base = Bytes.data();
    }
    const int64_t got = count == 0 ? 0 : source.Read(Bytes.data(), count);
    if (got != count)
        return false;
    Length = count;
    return true;
}

namespace {
constexpr int64_t kFileBufferSize = 64 * 1024;

int SeekFile(std::FILE* file, int64_t offset) {
#ifdef _WIN32
    return _fseeki64(file, offset, SEEK_SET);
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET);
#endif
}
} // namespace

TFileStream::~TFileStream() { Close(); }

bool TFileStream::Open(const std::string& fileName) {
    Close();
    std::FILE* file = OpenRegularFileForReading(fileName);
    if (!file)
        return false;
    std::setvbuf(file, nullptr, _IONBF, 0);
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0) {
#else
    if (fseeko(file, 0, SEEK_END) != 0) {
#endif
        std::fclose(file);
        return false;
    }
#ifdef _WIN32
    const int64_t size = _ftelli64(file);
#else
    const int64_t size = static_cast<int64_t>(ftello(file));
#endif
    if (size < 0 || SeekFile(file, 0) != 0) {
        std::fclose(file);
        return false;
    }
    File = file;
    FileSizeBytes = size;
    Pos = 0;
    FilePos = 0;
    BufferStart = 0;
    BufferLength = 0;
    Buffer.resize(kFileBufferSize);
    return true;
}

void TFileStream::Close() {
    if (File)
        std::fclose(File);
    File = nullptr;
    FileSizeBytes = 0;
    Pos = 0;
    BufferLength = 0;
}

bool TFileStream::Fill() {
    // Refill the buffer so that it starts at Pos.
    BufferStart = Pos;
    BufferLength = 0;
    if (!File || Pos < 0 || Pos >= FileSizeBytes)
        return false;
    if (FilePos != Pos) {
        if (SeekFile(File, Pos) != 0)
            return false;
        FilePos = Pos;
    }
    const size_t got = std::fread(Buffer.data(), 1, Buffer.size(), File);
    FilePos += static_cast<int64_t>(got);
    BufferLength = static_cast<int64_t>(got);
    return got > 0;
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    if (count <= 0 || !File || Pos < 0)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t delivered = 0;
    while (delivered < count) {
        if (Pos < BufferStart || Pos >= BufferStart + BufferLength) {
            const int64_t want = count - delivered;
            if (want >= static_cast<int64_t>(Buffer.size()) && Pos < FileSizeBytes) {
                // Large reads go straight to the caller's memory.
                if (FilePos != Pos) {
                    if (SeekFile(File, Pos) != 0)
                        break;
                    FilePos = Pos;
                }
                const size_t got = std::fread(out + delivered, 1, static_cast<size_t>(want), File);
                FilePos += static_cast<int64_t>(got);
                Pos += static_cast<int64_t>(got);
                delivered += static_cast<int64_t>(got);
                break;
            }
            if (!Fill())
                break;
        }
        const int64_t inBuffer = BufferStart + BufferLength - Pos;
        const int64_t n = std::min(inBuffer, count - delivered);
        std::memcpy(out + delivered, Buffer.data() + (Pos - BufferStart), static_cast<size_t>(n));
        Pos += n;
        delivered += n;
    }
    return delivered;
}

const uint8_t* TFileStream::TakeInPlace(int64_t count) {
    if (count <= 0 || Pos < BufferStart || count > BufferStart + BufferLength - Pos)
        return nullptr;
    const uint8_t* bytes = Buffer.data() + (Pos - BufferStart);
    Pos += count;
    return bytes;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    switch (origin) {
    case TSeekOrigin::Beginning: Pos = offset; break;
    case TSeekOrigin::Current: Pos += offset; break;
    case TSeekOrigin::End: Pos = FileSizeBytes + offset; break;
    }
    return Pos;
}

} // namespace orvalin
