// orvalin-hostile-corpus DIR [--dense-mb N] [--sparse-gb N] [--hole-mb N]:
// writes demo files a reader must survive into DIR (made when missing): valid
// demos cut at every boundary of their records, lengths and counts at their
// limits, files dense with empty frames and sparse giant files. Prints the
// number of files written. scripts/hostile-corpus runs them through
// orvalin-cli with time and memory bounds.

#include "demobuilder/DemoBuilder.h"
#include "sample/SampleDemos.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace orvalin::demobuilder;

// The header size at demo protocol 5; Boundaries, CutFrames and OneSegment assume it.
constexpr size_t kHeaderSize = 544;
// One directory entry: type, 64-byte description, flags, CD track, track time, frame count, offset
// and length.
constexpr size_t kEntrySize = 92;

class TCorpus {
public:
    explicit TCorpus(fs::path folder) : Folder(std::move(folder)) {}

    // A failure is reported and remembered in Ok, but writing goes on so later files still appear;
    // Count counts only files written.
    bool Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        if (!WriteBytes((Folder / (name + ".dem")).string(), bytes)) {
            std::fprintf(stderr, "orvalin-hostile-corpus: cannot write %s.dem\n", name.c_str());
            return Ok = false;
        }
        ++Count;
        return true;
    }
    const fs::path& Path() const { return Folder; }

    int Count = 0;
    bool Ok = true;

private:
    fs::path Folder;
};

// The serverinfo of a Counter-Strike game, the announcement of SayText, a
// player and a console text: enough for every view to have something.
TBytes SignOn() {
    // The 39 message here names id 76 as SayText; RichDemo and the limit cases later send messages
    // with that id.
    return TBytes()
        .U8(11)
        .U32(48)
        .U32(1)
        .U32(2)
        .Fill(16)
        .U8(8)
        .U8(0)
        .U8(0)
        .String("cstrike")
        .String("host")
        .String("maps/de_dust2.bsp")
        .String("")
        .U8(0)
        .U8(39)
        .U8(76)
        .U8(255)
        .Chars("SayText", 16)
        .U8(13)
        .U8(0)
        .U32(5)
        .String("\\name\\Alpha\\model\\gign")
        .Fill(16)
        .U8(8)
        .String("hello\n");
}

// Frames of every type that has a body, in two segments.
TDemoBuilder RichDemo() {
    TDemoBuilder demo;
    demo.GameDir = "cstrike";
    TSegment& loading = demo.AddSegment("LOADING");
    // The loading frames start at time 0 and frame 0; the client command and the end frame follow
    // as frames 1 and 2.
    loading.At(0, 0).GameData(SignOn(), 0).ClientCommand("connect").LastInSegment();
    TSegment& playback = demo.AddSegment("Playback");
    playback.At(0.1f, 1)
        .GameData(TBytes().U8(76).U8(6).U8(1).String("gg wp"))
        .Frame2()
        .Frame4({1, 2});
    playback.Frame6(1, 2, 3, {4}).Frame7(5, 6).PlaySound(1, "a.wav", 1, 1, 0, 100).Frame9({9, 9});
    // An empty game-data block, with block length 0, comes just before the end of the playback.
    playback.GameData({}).LastInSegment();
    return demo;
}

// Where a reader's records begin and end in a built demo: the header's
// fields, each frame's header and body, the directory and its entries.
std::vector<size_t> Boundaries(const TDemoBuilder& demo) {
    // Ends of the header fields: magic at 8, the two protocols at 12 and 16, the map name at 276,
    // the game dir at 540 and the directory offset at 544.
    std::vector<size_t> at = {0, 8, 12, 16, 276, 540, kHeaderSize};
    size_t offset = kHeaderSize;
    // Uses demo protocol 5's skip, matching the header size assumed above.
    const uint32_t skip = GameDataSkip(demo.NetProtocol);
    for (const TSegment& segment : demo.Segments) {
        for (const TFrameSpec& frame : segment.Frames) {
            // After the type byte, after the 9-byte frame header, and at the end of the body.
            at.push_back(offset + 1);
            at.push_back(offset + 9);
            offset += 9 + (frame.ProtocolSkip ? skip : 0) + frame.Body.size();
            at.push_back(offset);
        }
        offset += segment.Tail.size();
    }
    // After the directory's count field, then after each 92-byte entry.
    at.push_back(offset + 4);
    for (size_t i = 0; i < demo.Segments.size(); ++i)
        at.push_back(offset + 4 + (i + 1) * kEntrySize);
    return at;
}

// The frames cut after n bytes, the directory moved to the cut so that the
// reading still finds the segments that now run past the end.
std::vector<uint8_t> CutFrames(const std::vector<uint8_t>& whole, size_t directoryAt, size_t n) {
    std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    bytes.insert(bytes.end(), whole.begin() + static_cast<std::ptrdiff_t>(directoryAt),
                 whole.end());
    const auto offset = static_cast<uint32_t>(n);
    // Offset 540 is the directory offset field. The entries keep their old offsets and lengths, so
    // a segment cut short now reaches into the moved directory or past the end of the file.
    std::memcpy(bytes.data() + 540, &offset, 4);
    return bytes;
}

// A demo cut one byte before, at and one byte after every boundary (or as
// many boundaries as given, spread over the file): the file itself cut, and
// its frames cut under a directory that still follows them.
void WriteCuts(TCorpus& corpus, const std::string& name, const TDemoBuilder& demo,
               size_t mostBoundaries = SIZE_MAX) {
    const std::vector<uint8_t> whole = demo.Build();
    size_t directoryAt = 0;
    // Reads the directory offset that Build patched in at 540.
    std::memcpy(&directoryAt, whole.data() + 540, 4);
    std::vector<size_t> boundaries = Boundaries(demo);
    if (boundaries.size() > mostBoundaries) {
        // Picks evenly spread boundaries: 100 boundaries and a limit of 40 keep indices 0, 2, 5,
        // 7, 10 and so on.
        std::vector<size_t> spread;
        for (size_t i = 0; i < mostBoundaries; ++i)
            spread.push_back(boundaries[i * boundaries.size() / mostBoundaries]);
        boundaries = spread;
    }
    // One flag per possible length from 0 to the file size, so a length shared by neighbouring
    // boundaries is written once.
    std::vector<bool> done(whole.size() + 1, false);
    for (size_t boundary : boundaries) {
        for (size_t n : {boundary - 1, boundary, boundary + 1}) {
            // Boundary 0 is skipped, which also keeps boundary - 1 from wrapping. A length equal
            // to the file size writes the whole file.
            if (boundary == 0 || n > whole.size() || done[n])
                continue;
            done[n] = true;
            corpus.Write(name + "-cut-" + std::to_string(n),
                         std::vector<uint8_t>(whole.begin(),
                                              whole.begin() + static_cast<std::ptrdiff_t>(n)));
            // Only cuts that fall inside the frames get the moved-directory variant.
            if (n > kHeaderSize && n < directoryAt)
                corpus.Write(name + "-frames-cut-" + std::to_string(n),
                             CutFrames(whole, directoryAt, n));
        }
    }
}

// A named case and the change it makes to a fresh default builder.
struct TLimitCase {
    const char* Name;
    std::function<void(TDemoBuilder&)> Shape;
};

// A segment with a one-byte game-data frame and a type-2 frame, whose directory offset and length
// are forced to the given values.
void Segment(TDemoBuilder& demo, uint32_t offset, uint32_t length) {
    TSegment& s = demo.AddSegment();
    s.At(0, 0).GameData({1}).Frame2();
    s.Offset = offset;
    s.Length = length;
}

// Puts the sign-on, with its SayText announcement, ahead of the given messages.
TBytes Block(const TBytes& messages) {
    return TBytes().Append(SignOn()).Append(messages);
}

// Lengths, counts and offsets at the ends of their ranges.
std::vector<TLimitCase> LimitCases() {
    // Returns a shaper that forces the count field while one real entry is written. The count (0,
    // all ones, or 1025) then disagrees with the entries.
    const auto entryCount = [](uint32_t count) {
        return [count](TDemoBuilder& d) {
            d.EntryCount = count;
            d.AddSegment().At(0, 0).Frame2();
        };
    };
    return {
        {"entry-count-zero", entryCount(0)},
        {"entry-count-max", entryCount(0xFFFFFFFFu)},
        {"entry-count-1025", entryCount(1025)},
        {"entries-1024-same-segment",
         [](TDemoBuilder& d) {
             // 1024 entries, all naming the same range at offset 544.
             for (int i = 0; i < 1024; ++i)
                 Segment(d, 544, 9 + 4 + 1 + 9);
         }},
        {"directory-offset-max",
         [](TDemoBuilder& d) {
             // The largest positive 32-bit offset, far past the file's end.
             d.DirOffset = 0x7FFFFFFF;
             d.AddSegment().At(0, 0).Frame2();
         }},
        {"directory-offset-negative",
         [](TDemoBuilder& d) {
             // -1 is written as 0xFFFFFFFF in the field.
             d.DirOffset = -1;
             d.AddSegment().At(0, 0).Frame2();
         }},
        {"directory-in-header",
         [](TDemoBuilder& d) {
             // Points the directory at offset 4, inside the magic and protocol fields.
             d.DirOffset = 4;
             Segment(d, 544, 100);
         }},
        {"no-directory",
         [](TDemoBuilder& d) {
             // The header still names a directory offset, at the end of the frames, where the file
             // now ends.
             d.OmitDirectory = true;
             d.AddSegment().At(0, 0).Frame2();
         }},
        {"segment-end-wraps", [](TDemoBuilder& d) { Segment(d, 544, 0xFFFFFFFFu); }},
        {"segment-length-max", [](TDemoBuilder& d) { Segment(d, 544, 0x7FFFFFFFu); }},
        {"segment-offset-max", [](TDemoBuilder& d) { Segment(d, 0xFFFFFFF0u, 100); }},
        {"segment-at-header", [](TDemoBuilder& d) { Segment(d, 0, 544); }},
        {"frame-count-max",
         [](TDemoBuilder& d) {
             Segment(d, 544, 23);
             // Overrides the computed frame count of 2.
             d.Segments.back().FrameCount = 0xFFFFFFFFu;
         }},
        {"block-length-max",
         [](TDemoBuilder& d) {
             // The length field claims 0x7FFFFFFF while only three bytes follow.
             d.AddSegment().At(0, 0).GameDataDeclared(0x7FFFFFFF, {1, 1, 1});
         }},
        {"block-length-negative",
         [](TDemoBuilder& d) {
             d.AddSegment().At(0, 0).GameDataDeclared(-1, {1, 1, 1, 1});
         }},
        {"block-length-min",
         [](TDemoBuilder& d) {
             // INT32_MIN is written as 0x80000000.
             d.AddSegment().At(0, 0).GameDataDeclared(INT32_MIN, {1, 1, 1, 1});
         }},
        {"data-length-max",
         [](TDemoBuilder& d) { d.AddSegment().At(0, 0).Frame9({1}, 0x7FFFFFFF); }},
        {"data-length-negative",
         [](TDemoBuilder& d) { d.AddSegment().At(0, 0).Frame9({1}, -100); }},
        {"sample-length-max",
         [](TDemoBuilder& d) {
             // 0xFFFFFFFF as the sample length, with one sample byte after it.
             d.AddSegment().At(0, 0).PlaySound(0, "x", 1, 1, 0, 0, 0xFFFFFFFFu);
         }},
        {"skip-past-end",
         [](TDemoBuilder& d) {
             // Protocol 42 takes a skip of 560 bytes. With ProtocolSkip cleared, the frame is only
             // its 9-byte header and a zero length. Only 100 bytes follow that header (the length
             // and the 96-byte directory), so the skip runs past the end.
             d.NetProtocol = 42;
             d.AddSegment().At(0, 0).GameDataDeclared(0, {});
             d.Segments.back().Frames.back().ProtocolSkip = false;
         }},
        {"protocols-max",
         [](TDemoBuilder& d) {
             // Any demo protocol other than 4 keeps the 544-byte header.
             d.DemoProtocol = d.NetProtocol = 0xFFFFFFFFu;
             d.AddSegment().At(0, 0).Frame2();
         }},
        {"unterminated-header-texts",
         [](TDemoBuilder& d) {
             // Fills both fields exactly, leaving no terminating zero.
             d.MapName = std::string(260, 'M');
             d.GameDir = std::string(264, 'G');
             d.AddSegment().At(0, 0).GameData(SignOn());
         }},
        {"unterminated-block-text",
         [](TDemoBuilder& d) {
             // 4000 text bytes without a terminator.
             d.AddSegment().At(0, 0).GameData(TBytes().U8(8).Text(std::string(4000, 'x')));
         }},
        {"user-message-past-block",
         [](TDemoBuilder& d) {
             // The message claims 255 bytes while only four follow: the byte 1 and "cut".
             d.AddSegment().At(0, 0).GameData(Block(TBytes().U8(76).U8(255).U8(1).Text("cut")));
         }},
        {"user-messages-all-ids",
         [](TDemoBuilder& d) {
             TBytes block = SignOn();
             // Announces every id from 64 to 255, 192 in all, under names from M64 to M255.
             for (int id = 64; id < 256; ++id)
                 block.U8(39)
                     .U8(static_cast<uint8_t>(id))
                     .U8(255)
                     .Chars("M" + std::to_string(id), 16);
             d.AddSegment().At(0, 0).GameData(block);
         }},
        {"frame-types-all",
         [](TDemoBuilder& d) {
             TSegment& s = d.AddSegment();
             s.At(0, 0);
             // 246 frames, types 10 to 255, each with three body bytes.
             for (int type = 10; type < 256; ++type)
                 s.Raw(static_cast<uint8_t>(type), {1, 2, 3});
         }},
        {"frame-times-nonfinite",
         [](TDemoBuilder& d) {
             TSegment& s = d.AddSegment();
             for (float time : {1e38f, -1e38f, 0.0f / 1.0f, 3.4e38f * 10.0f})
                 s.At(time, 0xFFFFFFFFu).Frame2();
         }},
        {"block-of-max-size",
         [](TDemoBuilder& d) {
             // 65536 bytes of 0xFF in one block.
             d.AddSegment().At(0, 0).GameData(std::vector<uint8_t>(65536, 0xFF));
         }},
    };
}

// Header, one segment of the given frame bytes, directory.
std::vector<uint8_t> OneSegment(uint32_t netProtocol, const std::vector<uint8_t>& frames,
                                uint32_t frameCount) {
    TBytes out;
    out.Chars(std::string("HLDEMO\0\0", 8), 8)
        .U32(5)
        .U32(netProtocol)
        .Chars("c1a0", 260)
        .Chars("valve", 264);
    // The directory sits right after the frames: offset 544 plus their size.
    out.U32(static_cast<uint32_t>(kHeaderSize + frames.size()));
    out.Append(frames);
    // One entry: type 1, "Playback", no flags, CD track -1, time 0 and the given frame count,
    // followed by offset 544 and the frames' length.
    out.U32(1).U32(1).Chars("Playback", 64).U32(0).I32(-1).F32(0).U32(frameCount);
    out.U32(static_cast<uint32_t>(kHeaderSize)).U32(static_cast<uint32_t>(frames.size()));
    return out.Data;
}

// Megabytes of the smallest frames: empty protocol-40 game data (13 bytes
// each) and type-2 frames (9 bytes each).
void WriteDense(TCorpus& corpus, size_t megabytes) {
    // Example with 4 MB: 4194304 bytes fit 322638 game-data frames of 13 bytes (10 left over) or
    // 466033 type-2 frames of 9 bytes (7 left over).
    const size_t bytes = megabytes << 20;
    // Type 1, time, frame number and a zero block length, with no skip bytes in between.
    const std::vector<uint8_t> emptyGameData = TBytes().U8(1).F32(0.5f).U32(1).U32(0).Data;
    const std::vector<uint8_t> type2 = TBytes().U8(2).F32(0.5f).U32(1).Data;
    for (const auto& [name, frame] :
         {std::pair{"dense-empty-game-data", emptyGameData}, std::pair{"dense-type-2", type2}}) {
        std::vector<uint8_t> frames;
        frames.reserve(bytes);
        uint32_t count = 0;
        // Stops before a frame would pass the size, so each file holds only whole frames.
        while (frames.size() + frame.size() <= bytes) {
            frames.insert(frames.end(), frame.begin(), frame.end());
            ++count;
        }
        corpus.Write(std::string(name) + "-" + std::to_string(megabytes) + "mb",
                     OneSegment(40, frames, count));
    }
}

// A file of gigabytes that holds almost nothing (the rest reads as zeros): a
// segment near the end of the 32-bit offsets, and one over a hole of zeros.
void WriteSparse(TCorpus& corpus, size_t gigabytes, size_t holeMegabytes) {
    const std::string name = "sparse-" + std::to_string(gigabytes) + "gb";
    const auto path = corpus.Path() / (name + ".dem");
    TBytes out;
    out.Chars(std::string("HLDEMO\0\0", 8), 8)
        .U32(5)
        .U32(48)
        .Chars("c1a0", 260)
        .Chars("valve", 264);
    // The directory sits right after the header, and no frames are written.
    out.U32(static_cast<uint32_t>(kHeaderSize));
    out.U32(2);
    // First entry: 64 KiB starting at 0xFFFF0000, so it ends exactly at 2^32.
    out.U32(1).Chars("Playback", 64).U32(0).I32(-1).F32(0).U32(0).U32(0xFFFF0000u).U32(0x10000);
    // Second entry: starts at 1 MiB and covers holeMegabytes MiB; the default 16 covers bytes 1
    // MiB to 17 MiB.
    out.U32(1)
        .Chars("Playback", 64)
        .U32(0)
        .I32(-1)
        .F32(0)
        .U32(0)
        .U32(1u << 20)
        .U32(static_cast<uint32_t>(holeMegabytes << 20));
    if (!corpus.Write(name, out.Data))
        return;
    std::error_code error;
    // Growing the file to gigabytes << 30 bytes fills everything past the 732 written bytes with
    // zeros. The default 5 gives 5368709120 bytes, enough to hold the first entry's range.
    fs::resize_file(path, static_cast<std::uintmax_t>(gigabytes) << 30, error);
    if (error) {
        std::fprintf(stderr, "orvalin-hostile-corpus: cannot grow %s: %s\n", path.string().c_str(),
                     error.message().c_str());
        // Write has already counted the file; only Ok records the failure.
        corpus.Ok = false;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string folder;
    size_t denseMegabytes = 4, sparseGigabytes = 5, holeMegabytes = 16;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option needs a following value; a last option without one falls to the usage branch.
        if (i + 1 < argc && (arg == "--dense-mb" || arg == "--sparse-gb" || arg == "--hole-mb")) {
            const size_t value = std::stoul(argv[++i]);
            (arg == "--dense-mb"    ? denseMegabytes
             : arg == "--sparse-gb" ? sparseGigabytes
                                    : holeMegabytes) = value;
        } else if (folder.empty() && !arg.starts_with("-")) {
            folder = arg;
        } else {
            // An unknown option or a second folder clears the folder, which leads to the usage
            // message.
            folder.clear();
            break;
        }
    }
    if (folder.empty()) {
        std::fprintf(
            stderr,
            "usage: orvalin-hostile-corpus DIR [--dense-mb N] [--sparse-gb N] [--hole-mb N]\n");
        return 2;
    }
    std::error_code error;
    // The error is not checked here; a missing folder shows up as failed writes.
    fs::create_directories(folder, error);
    TCorpus corpus(folder);

    WriteCuts(corpus, "rich", RichDemo());
    // The smallest sample, a realistic recording, cut at its boundaries too.
    const auto samples = orvalin::sample::BuildSampleDemos();
    // Compares by built size, so each comparison builds both demos.
    const auto smallest =
        std::min_element(samples.begin(), samples.end(), [](const auto& a, const auto& b) {
            return a.Demo.Build().size() < b.Demo.Build().size();
        });
    // At most 40 boundaries, so the sample yields a bounded number of files.
    WriteCuts(corpus, "sample", smallest->Demo, 40);
    for (const TLimitCase& limit : LimitCases()) {
        TDemoBuilder demo;
        limit.Shape(demo);
        corpus.Write("limit-" + std::string(limit.Name), demo.Build());
    }
    WriteDense(corpus, denseMegabytes);
    WriteSparse(corpus, sparseGigabytes, holeMegabytes);

    std::printf("%d\n", corpus.Count);
    // Exit code 1 means some file could not be written or grown; 2 is kept for usage errors.
    return corpus.Ok ? 0 : 1;
}
