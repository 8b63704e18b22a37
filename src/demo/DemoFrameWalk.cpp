// The walk through the frames of a segment, by the layout of the demo's
// version (its self-check is in DemoSegmentEnd.cpp); and the walk through a recording the game did
// not finish, whose frames run from the header to wherever the file stops.
#include "demo/DemoError.h"
#include "demo/DemoFile.h"
#include "demo/DemoLayout.h"
#include "demo/DemoProtocol4Frames.h"
#include "demo/DemoReader.h"
#include "demo/FixedFields.h"

#include <algorithm>
#include <string>

namespace orvalin {

bool THLDemoFileReadThread::Available(int64_t count) const {
    return count >= 0 && count <= Stream->Size() - Stream->Position();
}

// Reads the frames of one segment; false when the reading was stopped.
bool THLDemoFileReadThread::ReadFrames(THLDirectoryEntry& entry, int32_t entryIndex) {
    TStream& stream = *Stream;
    // Offset equal to the size is visited: its first header copy then fails.
    if (entry.Offset > stream.Size())
        return true;
    stream.Seek(entry.Offset, TSeekOrigin::Beginning);
    SetPosition();
    const uint32_t end = entry.Offset + entry.Length; // wraps as the format's 32-bit sum
    while (stream.Position() < end) {
        switch (ReadFrame(entryIndex, false)) {
        case TFrameResult::Stopped: return false;
        case TFrameResult::EndOfSegment: CheckSegmentEnd(entry, entryIndex, true); return true;
        default: break;
        }
    }
    CheckSegmentEnd(entry, entryIndex, false);
    return true;
}

// Reads one frame and lists it. Interrupted, a frame that the file cannot
// supply whole (or of no known type) is cut: nothing of it is kept.
THLDemoFileReadThread::TFrameResult THLDemoFileReadThread::ReadFrame(int32_t entryIndex,
                                                                     bool interrupted) {
    THLDemoFile& file = *DemoFile;
    TStream& stream = *Stream;
    const TDemoLayout& layout = *Layout;
    SetPosition();
    const int64_t frameStart = stream.Position();
    RecordStart = frameStart;
    if (--FramesToMemoryCheck <= 0 || frameStart >= MemoryCheckAt)
        CheckMemory();
    if (interrupted && !Available(kFrameHeaderSize))
        return TFrameResult::Cut;
    // The header is read into a local frame; the frame of its type is made once
    // the type is known (one allocation per frame).
    THLDemoMacro header;
    header.FileOffset = static_cast<uint32_t>(frameStart);
    Copy(kFrameHeaderSize, "frame header");
    const TFixedFields<kFrameHeaderSize> fields(CopyStream);
    header.MacroType = *fields.At(0);
    header.Time = fields.Float(1);
    header.FrameNumber = fields.ULong(5);
    const uint8_t type = header.MacroType;
    const TFrameReading& reading = layout.FrameReading(type);
    header.FrameTable = layout.FrameTable;

    if (reading.Source == TBodySource::EndSegment) {
        if (type != layout.EndOfSegment) {
            if (interrupted)
                return TFrameResult::Cut;
            throw EDemoReadError("frame of unknown type " + std::to_string(type) + " at offset " +
                                 std::to_string(frameStart));
        }
        CountWalked(frameStart);
        if (!interrupted)
            return TFrameResult::EndOfSegment;
        // Interrupted, end marks stay in the one segment: they show where the
        // game's segments end.
    }
    CurrentFrame = reading.Create ? reading.Create() : std::make_unique<THLDemoMacro>();
    CurrentFrame->CreateFrom(header);
    switch (reading.Source) {
    case TBodySource::GameData: {
        auto& frame = static_cast<THLDemoMacroServerMessage&>(*CurrentFrame);
        if (interrupted && !Available(layout.GameDataPrefix + 4))
            return TFrameResult::Cut;
        if (layout.PrefixIsView) {
            Copy(layout.GameDataPrefix, "frame view");
            frame.ReadBody(CopyStream);
        } else {
            // Bytes past the end read as zeros, and the block length after them too.
            const int64_t infoStart = stream.Position();
            frame.ReadBody(stream);
            stream.Seek(infoStart + layout.GameDataPrefix, TSeekOrigin::Beginning);
        }
        SetWalkTime(frame.Time);
        frame.BlockLength = THLDemoReader::ReadLong(stream);
        frame.BlockOffset = static_cast<uint32_t>(stream.Position());
        if (interrupted && !Available(frame.BlockLength))
            return TFrameResult::Cut;
        Copy(frame.BlockLength, "game-data block");
        if (layout.ChannelHeaderSize > 0) {
            if (frame.BlockLength < layout.ChannelHeaderSize)
                throw EDemoReadError("block of " + std::to_string(frame.BlockLength) +
                                     " bytes at offset " + std::to_string(frame.BlockOffset) +
                                     " is shorter than its channel header");
            static_cast<THLDemoMacroChannelServerMessage&>(frame).ReadChannelHeader(CopyStream);
        }
        CountWalked(frameStart);
        if (file.MessageReader)
            file.MessageReader(frame, CopyStream, *this);
        // Stopped during the block: the frame stays unlisted (see HandleTerminate).
        if (Terminated())
            return TFrameResult::Stopped;
        break;
    }
    case TBodySource::File: {
        if (interrupted && !Available(reading.BodySize))
            return TFrameResult::Cut;
        const int64_t bodyStart = stream.Position();
        if (!interrupted) {
            CurrentFrame->ReadBody(stream);
            break;
        }
        try {
            CurrentFrame->ReadBody(stream);
        } catch (const EDemoReadError&) {
            return TFrameResult::Cut;
        }
        // Reads stop at the end of the file: a body that got less was cut there.
        if (stream.Position() - bodyStart < reading.BodySize + CurrentFrame->VariableBodySize())
            return TFrameResult::Cut;
        break;
    }
    case TBodySource::Copy:
        if (interrupted && !Available(reading.BodySize))
            return TFrameResult::Cut;
        Copy(reading.BodySize, "frame body");
        CurrentFrame->ReadBody(CopyStream);
        break;
    case TBodySource::DataCopy: {
        auto& frame = static_cast<THLDemoMacro_9&>(*CurrentFrame);
        if (interrupted && !Available(4))
            return TFrameResult::Cut;
        frame.DataLength = THLDemoReader::ReadLong(stream);
        if (interrupted && !Available(frame.DataLength))
            return TFrameResult::Cut;
        Copy(frame.DataLength, "frame data");
        frame.ReadBody(CopyStream);
        break;
    }
    case TBodySource::None:
    case TBodySource::EndSegment: break;
    }
    if (reading.Source != TBodySource::GameData && reading.Source != TBodySource::EndSegment)
        CountWalked(frameStart);

    SetPosition();
    ListedTime = CurrentFrame->Time;
    ListFrame(entryIndex);
    return Terminated() ? TFrameResult::Stopped : TFrameResult::Listed;
}

// One "Playback" segment from the end of the header to the end of the file or
// the first frame that cannot be read; end marks do not end it (they are
// listed like the other frames). Once the walk
// is over, the segment says what a directory would have: its length, its
// frames and its time.
void THLDemoFileReadThread::ReadInterruptedRecording() {
    THLDemoFile& file = *DemoFile;
    TStream& stream = *Stream;
    auto created = std::make_unique<THLDirectoryEntry>();
    THLDirectoryEntry& entry = *created;
    entry.EntryType = 1;
    const std::string description = "Playback";
    description.copy(entry.Description.data(), description.size());
    entry.CDTrack = -1;
    entry.Offset = static_cast<uint32_t>(Layout->HeaderSize);
    entry.Length = static_cast<uint32_t>(std::max<int64_t>(0, stream.Size() - Layout->HeaderSize));
    file.Entries.push_back(std::move(created));
    file.EntryCount = 1;
    SetWalkEntry(0);
    if (file.OnDirectoryEntry)
        DoSynchronize(&THLDemoFileReadThread::DoDirectoryEntry);
    if (Terminated())
        return;

    Batching = Mode() == TThreadMode::Threaded && file.EventBatch > 1;
    stream.Seek(entry.Offset, TSeekOrigin::Beginning);
    SetPosition();
    int64_t walkedTo = entry.Offset;
    uint32_t frames = 0;
    float lastTime = 0;
    for (bool walking = true; walking;) {
        switch (ReadFrame(0, true)) {
        case TFrameResult::Stopped: return;
        case TFrameResult::Cut: walking = false; break;
        case TFrameResult::Listed:
            ++frames;
            lastTime = ListedTime;
            walkedTo = stream.Position();
            break;
        case TFrameResult::EndOfSegment: break; // not met here: end marks are listed
        }
    }
    CurrentFrame.reset();
    if (!FlushFrameEvents())
        return;
    entry.Length = static_cast<uint32_t>(walkedTo - entry.Offset);
    entry.FrameCount = frames;
    entry.TrackTime = lastTime;
    RaiseReadFinish();
}

} // namespace orvalin
