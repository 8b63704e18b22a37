/*
 * Builds a long recording from a short one by repeating the kept frames of its playback segment.
 * ReadLayout reads the bytes inline with full decoding to find where each segment's kept frames
 * end; WriteRepeatedRecording checks that the playback segment follows every other segment and
 * precedes the directory, patches the playback entry and the header's directory offset, and writes
 * head, extra copies, segment tail, directory and trailing bytes in file order.
 */
#include "RepeatedRecording.h"

#include "platform/text/AsciiText.h"
#include "demobuilder/DemoBuilder.h"
#include "demo/DemoFile.h"
#include "demo/DemoReader.h"
#include "game/MessageDecoding.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace orvalin::bench {

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Where each segment's kept frames end, from a reading with full decoding.
struct TRecordingLayout {
    std::vector<int64_t> KeptEnd; // by directory entry; the segment's offset when it kept none
    std::vector<uint32_t> KeptFrames;
    int64_t DirOffset = 0;
    int Playback = -1;
    std::string Failure;
};

TRecordingLayout ReadLayout(const std::vector<uint8_t>& bytes) {
    TRecordingLayout layout;
    TMemoryStream stream(bytes);
    THLDemoFile file(TReadMode::Inline);
    InstallMessageDecoding(file, TDecodingMode::Full);
    file.OnReadError = [&](const std::string& text, bool&) { layout.Failure = text; };
    file.OnFrame = [&](THLDemoMacro&, bool&) {
        // EntryIndex picks the entry being read, which OnDirectoryEntry has already added;
        // Position after the frame is where the kept frames end so far.
        layout.KeptEnd[file.Thread->EntryIndex] = file.Position.load();
        ++layout.KeptFrames[file.Thread->EntryIndex];
    };
    file.OnDirectoryEntry = [&](THLDirectoryEntry& entry, bool&) {
        layout.KeptEnd.push_back(entry.Offset);
        layout.KeptFrames.push_back(0);
        // Matches the description in any letter case; a later match replaces an earlier one.
        if (AsciiLower(CharsToText(entry.Description)) == "playback")
            layout.Playback = static_cast<int>(layout.KeptEnd.size() - 1);
    };
    file.ReadStream(&stream);
    // An error text from the handler takes precedence over the file's failure text.
    if (layout.Failure.empty())
        layout.Failure = file.FailureText;
    layout.DirOffset = file.Header.DirOffset;
    return layout;
}

} // namespace

bool WriteRepeatedRecording(const std::string& source, const std::string& out, uint64_t targetBytes,
                            std::string& why) {
    return WriteRepeatedRecording(ReadBytes(source), out, targetBytes, why);
}

std::vector<uint8_t> EmptyFramesRecording() {
    demobuilder::TDemoBuilder demo;
    demo.NetProtocol = 40;
    demo.AddSegment("LOADING").At(0, 0).GameData({}, 0).LastInSegment();
    demo.AddSegment("Playback").At(0, 1).GameData({}).GameData({}).LastInSegment();
    return demo.Build();
}

bool WriteRepeatedRecording(const std::vector<uint8_t>& bytes, const std::string& out, uint64_t targetBytes,
                            std::string& why) {
    const TRecordingLayout layout = ReadLayout(bytes);
    if (!layout.Failure.empty()) {
        why = "does not read without failure: " + layout.Failure;
        return false;
    }
    if (layout.Playback < 0) {
        why = "has no playback segment";
        return false;
    }
    const size_t count = layout.KeptEnd.size();
    const size_t directory = static_cast<size_t>(layout.DirOffset);
    // The directory is a 4-byte count followed by count fixed-size entries; all must lie inside
    // bytes.
    if (directory + 4 + count * kDirectoryEntrySize > bytes.size()) {
        why = "has its directory past the end";
        return false;
    }
    // The directory offset field: where the header holds the offset read.
    size_t dirOffsetField = 0;
    // Two candidate header positions are tried in order; the first holding the directory offset is
    // used, and 0 means neither did, which fails the check below.
    for (size_t at : {size_t{540}, size_t{276}})
        if (!dirOffsetField && U32At(bytes, at) == directory)
            dirOffsetField = at;
    const size_t playbackEntry = directory + 4 + static_cast<size_t>(layout.Playback) * kDirectoryEntrySize;
    // The playback entry's start and length, read at these entry offsets, give the segment's byte
    // range.
    const size_t segment = U32At(bytes, playbackEntry + 84);
    const size_t segmentEnd = segment + U32At(bytes, playbackEntry + 88);
    const size_t kept = static_cast<size_t>(layout.KeptEnd[static_cast<size_t>(layout.Playback)]);
    // Everything but the playback segment must lie before it, the directory after it.
    bool before = dirOffsetField != 0 && directory >= segmentEnd && segmentEnd <= bytes.size() && kept > segment;
    for (size_t i = 0; i < count && before; ++i) {
        const size_t entry = directory + 4 + i * kDirectoryEntrySize;
        // Every other segment must end at or before the playback segment begins.
        if (static_cast<int>(i) != layout.Playback && U32At(bytes, entry + 84) + U32At(bytes, entry + 88) > segment)
            before = false;
    }
    if (!before) {
        why = "has a layout whose playback frames cannot be repeated";
        return false;
    }

    const size_t repeated = kept - segment;
    const size_t rest = segment + (bytes.size() - kept);
    // Rounded up and at least one: with 1,000 repeated bytes, 500 other bytes and a 10,000-byte
    // target, (9,500 + 999) / 1,000 = 10 copies, a 10,500-byte file.
    const size_t copies = targetBytes > rest ? std::max<size_t>(1, (targetBytes - rest + repeated - 1) / repeated) : 1;
    std::vector<uint8_t> dir(bytes.begin() + static_cast<std::ptrdiff_t>(directory),
                             bytes.begin() + static_cast<std::ptrdiff_t>(directory + 4 + count * kDirectoryEntrySize));
    const size_t playbackInDir = playbackEntry - directory;
    // The segment keeps its bytes after the kept frames, so its new length is the copies plus that
    // tail.
    const uint64_t newLength = copies * repeated + (segmentEnd - kept);
    if (newLength > UINT32_MAX) {
        why = "would need a segment longer than 4 GB";
        return false;
    }
    PutU32(dir, playbackInDir + 88, static_cast<uint32_t>(newLength));
    // The kept frames times copies, plus one for the frame that closes the segment.
    PutU32(dir, playbackInDir + 80,
           static_cast<uint32_t>(copies * layout.KeptFrames[static_cast<size_t>(layout.Playback)] + 1));
    float trackTime = 0;
    std::memcpy(&trackTime, dir.data() + playbackInDir + 76, sizeof trackTime);
    trackTime *= static_cast<float>(copies);
    std::memcpy(dir.data() + playbackInDir + 76, &trackTime, sizeof trackTime);

    // The head already holds the first copy of the frames, so only copies - 1 more follow.
    std::vector<uint8_t> head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept));
    // The directory moves by the segment's growth; the gap between the old segment end and the
    // directory is kept.
    const uint64_t newDirectory = segment + newLength + (directory - segmentEnd);
    if (newDirectory > INT32_MAX) {
        why = "would need a directory past 2 GB";
        return false;
    }
    PutU32(head, dirOffsetField, static_cast<uint32_t>(newDirectory));

    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    const auto write = [&](size_t from, size_t to) {
        file.write(reinterpret_cast<const char*>(bytes.data() + from), static_cast<std::streamsize>(to - from));
    };
    file.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // The repeated frames go out a megabyte or so at a time.
    std::vector<uint8_t> run;
    // Copies per batch so each write is about 1 MiB; a repeated span over 1 MiB gives one copy per
    // batch.
    const size_t perRun = std::max<size_t>(1, (1 << 20) / repeated);
    for (size_t i = 0; i < perRun; ++i)
        run.insert(run.end(), bytes.begin() + static_cast<std::ptrdiff_t>(segment),
                   bytes.begin() + static_cast<std::ptrdiff_t>(kept));
    for (size_t left = copies - 1; left > 0;) {
        const size_t now = std::min(left, perRun);
        file.write(reinterpret_cast<const char*>(run.data()), static_cast<std::streamsize>(now * repeated));
        left -= now;
    }
    write(kept, directory); // the end of the segment, and what lay between it and the directory
    file.write(reinterpret_cast<const char*>(dir.data()), static_cast<std::streamsize>(dir.size()));
    write(directory + dir.size(), bytes.size());
    // The stream's state is checked once, so any failed open or write shows up here.
    if (!file) {
        why = "cannot be written to " + out;
        return false;
    }
    return true;
}

} // namespace orvalin::bench
