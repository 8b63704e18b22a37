// The self-check of a segment walk: a walk that misreads the frames (or a
// directory that is wrong) shows as an early end, never silently, while the
// endings the game itself writes read on.
#include "demo/DemoError.h"
#include "demo/DemoFile.h"
#include "demo/DemoLayout.h"
#include "demo/DemoReader.h"
#include "demo/FixedFields.h"

#include <algorithm>
#include <array>
#include <string>

namespace orvalin {

namespace {

// Reads the bytes [from, end) in pieces; true when every one is zero.
bool AllZero(TStream& stream, int64_t from, int64_t end) {
    stream.Seek(from, TSeekOrigin::Beginning);
    std::array<uint8_t, 4096> piece{};
    for (int64_t left = end - from; left > 0;) {
        const int64_t want = std::min<int64_t>(left, static_cast<int64_t>(piece.size()));
        if (stream.Read(piece.data(), want) != want)
            return false;
        for (int64_t i = 0; i < want; ++i)
            if (piece[static_cast<size_t>(i)] != 0)
                return false;
        left -= want;
    }
    return true;
}

} // namespace

// The walk ends at the segment's end, or at its end mark. The game writes a
// mark, then sometimes more marks or other frames up to the segment's end (the
// "LOADING" segment of many Counter-Strike recordings); and a directory that
// gives a segment too much puts its mark right before the next segment, the
// directory or the end of the file. Anything else after the mark, or a walk
// past the segment's end, has misread the layout.
void THLDemoFileReadThread::CheckSegmentEnd(const THLDirectoryEntry& entry, int32_t entryIndex,
                                            bool byEndMark) const {
    TStream& stream = *Stream;
    const int64_t at = stream.Position();
    const int64_t end = static_cast<uint32_t>(entry.Offset + entry.Length);
    if (at == end)
        return;
    if (byEndMark && at < end) {
        if (at == stream.Size() || at == DemoFile->Header.DirOffset)
            return;
        for (const auto& other : DemoFile->Entries)
            if (other->Offset == at)
                return;
        const bool sound = SoundTail(at, end);
        stream.Seek(at, TSeekOrigin::Beginning);
        if (sound)
            return;
    }
    throw EDemoReadError("the frames of segment " + std::to_string(entryIndex) + " (\"" +
                         CharsToText(entry.Description) + "\") end at offset " +
                         std::to_string(at) + ", not at its end " + std::to_string(end));
}

// True when the bytes [from, end) after a segment's end mark are zeros, or
// whole frames of the demo's layout that end exactly at end. They are looked
// at, not read as events: the walk stopped at the mark.
bool THLDemoFileReadThread::SoundTail(int64_t from, int64_t end) const {
    TStream& stream = *Stream;
    if (end > stream.Size())
        return false;
    if (AllZero(stream, from, end))
        return true;
    const TDemoLayout& layout = *Layout;
    stream.Seek(from, TSeekOrigin::Beginning);
    auto fits = [&](int64_t count) { return count >= 0 && count <= end - stream.Position(); };
    auto skip = [&](int64_t count) {
        if (!fits(count))
            return false;
        stream.Seek(count, TSeekOrigin::Current);
        return true;
    };
    while (stream.Position() < end) {
        if (!fits(kFrameHeaderSize))
            return false;
        const uint8_t type = THLDemoReader::ReadByte(stream);
        stream.Seek(kFrameHeaderSize - 1, TSeekOrigin::Current);
        const TFrameReading& reading = layout.FrameReading(type);
        switch (reading.Source) {
        case TBodySource::EndSegment:
            if (type != layout.EndOfSegment)
                return false;
            break;
        case TBodySource::None:
            break;
        case TBodySource::GameData:
            if (!skip(layout.GameDataPrefix) || !fits(4))
                return false;
            if (const int32_t length = THLDemoReader::ReadLong(stream);
                length < layout.ChannelHeaderSize || !skip(length))
                return false;
            break;
        case TBodySource::Copy:
            if (!skip(reading.BodySize))
                return false;
            break;
        case TBodySource::DataCopy:
            if (!fits(4) || !skip(THLDemoReader::ReadLong(stream)))
                return false;
            break;
        case TBodySource::File: {
            if (!fits(reading.BodySize))
                return false;
            const int64_t bodyStart = stream.Position();
            const std::unique_ptr<THLDemoMacro> frame =
                reading.Create ? reading.Create() : std::make_unique<THLDemoMacro>();
            try {
                frame->ReadBody(stream);
            } catch (const EDemoReadError&) {
                return false;
            }
            if (stream.Position() - bodyStart != reading.BodySize + frame->VariableBodySize() ||
                stream.Position() > end)
                return false;
            break;
        }
        }
    }
    return stream.Position() == end;
}

} // namespace orvalin
