/*
 * Rebuilds a demo whose recording stopped before its directory was written. The source is read
 * inline with every read error let through, and its frames are split into runs at end-of-segment
 * marks. Each run's bytes are copied straight from the file after the original header. A run
 * without a closing mark gets one added, carrying its last frame's time and number. A new
 * directory with one entry per run follows, its offset is patched into the header's last four
 * bytes, and the whole image is written to the target atomically.
 */
#include "demo/DemoRepair.h"

#include "demo/DemoFile.h"
#include "demo/DemoLayout.h"
#include "platform/AtomicFile.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

namespace orvalin {

namespace {

// A run of frames that the game wrote as one segment.
struct TSegmentRun {
    size_t First = 0;
    size_t End = 0;      // one past the last frame
    bool Closed = false; // its last frame is an end mark
};

template <class T> void Append(std::string& out, T value) {
    // Little-endian, as every number of the format.
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(std::begin(bytes), std::end(bytes));
    out.append(reinterpret_cast<const char*>(bytes), sizeof(T));
}

void AppendFileBytes(std::string& out, TStream& file, int64_t from, int64_t to) {
    file.Seek(from, TSeekOrigin::Beginning);
    const size_t start = out.size();
    // The bytes are read straight into the grown end of out. A short read means the file no longer
    // matches what was parsed.
    out.resize(start + static_cast<size_t>(to - from));
    if (file.Read(out.data() + start, to - from) != to - from)
        throw EDemoRepairError("the file changed while it was being repaired");
}

std::vector<TSegmentRun> SegmentRuns(const TFrameList& frames,
                                     uint8_t endMark) {
    // For example, with types A, end, B, C, end, D the runs are [0,2) closed, [2,5) closed and
    // [5,6) open. A list that ends in the mark yields no open run.
    std::vector<TSegmentRun> runs;
    TSegmentRun run;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i]->MacroType != endMark)
            continue;
        run.End = i + 1;
        run.Closed = true;
        runs.push_back(run);
        run = TSegmentRun{i + 1, i + 1, false};
    }
    if (run.First < frames.size()) {
        run.End = frames.size();
        runs.push_back(run);
    }
    return runs;
}

void AppendEntry(std::string& out, uint32_t type, const char* description, float trackTime,
                 uint32_t frameCount, uint32_t offset, uint32_t length) {
    Append<uint32_t>(out, type);
    char field[64] = {};
    // The description is cut to 63 bytes, so the 64-byte field always keeps a terminating zero.
    std::string_view(description).copy(field, sizeof field - 1);
    out.append(field, sizeof field);
    Append<uint32_t>(out, 0);  // flags
    Append<int32_t>(out, -1);  // CD track
    Append<float>(out, trackTime);
    Append<uint32_t>(out, frameCount);
    Append<uint32_t>(out, offset);
    Append<uint32_t>(out, length);
}

} // namespace

TDemoRepairResult RepairInterruptedRecording(const std::string& source, const std::string& target) {
    std::error_code same;
    // With the error_code overload, a target that does not exist yet gives false instead of an
    // exception, so it passes.
    if (std::filesystem::equivalent(source, target, same))
        throw EDemoRepairError("the repaired copy cannot replace the recording itself");

    THLDemoFile demo(TReadMode::Inline);
    // Every report is let through: only a valid header reads on without a directory.
    demo.OnReadError = [](const std::string&, bool& stop) { stop = false; };
    try {
        demo.Open(source);
    } catch (const EDemoOpenError& e) {
        throw EDemoRepairError(e.what());
    }
    if (!demo.InterruptedRecording)
        throw EDemoRepairError("not an interrupted recording: its directory is in place (or its "
                               "header is not a demo's)");
    if (!demo.FailureText.empty())
        throw EDemoRepairError("reading ended early at offset " +
                               std::to_string(demo.FailureOffset) + ": " + demo.FailureText);
    // The frames found by the inline read are taken from the first entry, whose Offset and Length
    // also bound the walk below.
    const THLDirectoryEntry& read = *demo.Entries.front();
    const auto& frames = read.Frames;
    if (frames.empty())
        throw EDemoRepairError("no frame could be read");

    const TDemoLayout& layout = DemoLayoutFor(demo.Header.DemoProtocol, demo.Header.NetProtocol);
    TFileStream file;
    if (!file.Open(source))
        throw EDemoRepairError("Cannot open file " + source);

    std::string out;
    // Reserves room for the copied frames plus slack for added end marks and the directory.
    out.reserve(static_cast<size_t>(read.Offset + read.Length) + 4 * 1024);
    AppendFileBytes(out, file, 0, layout.HeaderSize);
    // Every frame ends where the next one starts, and the last ends at walkEnd, so each copied
    // frame keeps its body exactly as found in the file.
    const int64_t walkEnd = int64_t{read.Offset} + read.Length;
    const auto frameEnd = [&](size_t i) {
        return i + 1 < frames.size() ? int64_t{frames[i + 1]->FileOffset} : walkEnd;
    };

    const std::vector<TSegmentRun> runs = SegmentRuns(frames, layout.EndOfSegment);
    std::string directory;
    Append<uint32_t>(directory, static_cast<uint32_t>(runs.size()));
    TDemoRepairResult result;
    for (size_t r = 0; r < runs.size(); ++r) {
        const TSegmentRun& run = runs[r];
        const auto offset = static_cast<uint32_t>(out.size());
        // The run's frames are copied verbatim, from the first frame's offset to the end of the
        // last.
        AppendFileBytes(out, file, frames[run.First]->FileOffset, frameEnd(run.End - 1));
        const THLDemoMacro& last = *frames[run.End - 1];
        if (!run.Closed) {
            // The added mark is a 9-byte frame header (type, time and frame number), matching
            // kFrameHeaderSize.
            Append<uint8_t>(out, layout.EndOfSegment);
            Append<float>(out, last.Time);
            Append<uint32_t>(out, last.FrameNumber);
        }
        // As the game writes them: the loading segment first with neither time
        // nor count, then playback with its time and game frames (type 1).
        const bool loading = r == 0 && runs.size() > 1;
        uint32_t gameFrames = 0;
        for (size_t i = run.First; i < run.End; ++i)
            gameFrames += frames[i]->MacroType == 1;
        const float trackTime = loading ? 0.0f : last.Time;
        AppendEntry(directory, loading ? 0 : 1, loading ? "LOADING" : "Playback", trackTime,
                    loading ? 0 : gameFrames, offset, static_cast<uint32_t>(out.size()) - offset);
        // An added end mark counts as one more frame.
        result.Frames += run.End - run.First + (run.Closed ? 0 : 1);
        if (!loading)
            result.Duration = trackTime;
    }
    result.Segments = runs.size();
    std::string directoryOffset;
    Append<int32_t>(directoryOffset, static_cast<int32_t>(out.size()));
    // The directory starts right after the last run. Its offset overwrites the header's final four
    // bytes, where ReadHeader takes DirOffset from the same layout.
    out.replace(static_cast<size_t>(layout.HeaderSize) - 4, 4, directoryOffset);
    out += directory;

    std::string error;
    // On failure the reason comes back through error and is rethrown as a repair error.
    if (!WriteFileAtomically(target, out, error))
        throw EDemoRepairError(error);
    return result;
}

} // namespace orvalin
