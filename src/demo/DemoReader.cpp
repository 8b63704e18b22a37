/*
 * Reads zero-terminated and fixed-length text from a stream. On a memory stream the terminator is
 * found with one memchr scan over the buffer; on any other stream bytes are read one at a time.
 * Fixed-length text goes through ReadRaw, so bytes the stream cannot supply stay zero.
 */
#include "demo/DemoReader.h"

#include <cstring>

namespace orvalin {

std::string THLDemoReader::ReadString(TStream& stream) {
    if (TMemoryStream* found = stream.AsMemory()) {
        // The same bytes as the loop below, found with one scan.
        TMemoryStream& memory = *found;
        const int64_t position = memory.Position();
        const int64_t size = memory.Size();
        // An exhausted or empty stream gives an empty string and the position does not move.
        if (position < 0 || position >= size)
            return {};
        const char* start = reinterpret_cast<const char*>(memory.Data().data()) + position;
        const auto* zero = static_cast<const char*>(std::memchr(start, 0, static_cast<size_t>(size - position)));
        const int64_t length = zero ? zero - start : size - position;
        // The terminator is skipped too. For example, at 10 of 16 with a zero at 14, the length is
        // 4 and the next read starts at 15.
        memory.Seek(position + length + (zero ? 1 : 0), TSeekOrigin::Beginning);
        return std::string(start, static_cast<size_t>(length));
    }
    std::string text;
    while (stream.Position() < stream.Size()) {
        const uint8_t c = ReadByte(stream);
        if (c == 0)
            break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

std::string THLDemoReader::ReadFixedString(TStream& stream, int64_t count) {
    if (count <= 0)
        return {};
    // Callers bound count by what their stream can supply before calling.
    std::string text(static_cast<size_t>(count), '\0');
    ReadRaw(stream, text.data(), count);
    return text;
}

} // namespace orvalin
