// Files that are not what they claim: cut anywhere, lengths and offsets that
// point nowhere or wrap around, and a file that changes while it is read.
// Every reading must end on its own, report its end, and keep what it read.
#include "demo/DemoFile.h"
#include "demobuilder/DemoBuilder.h"
#include "platform/HandOver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace orvalin;
using namespace orvalin::demobuilder;

namespace {

struct TOutcome {
    int Starts = 0;
    int Finishes = 0;
    int Frames = 0;
    int Entries = 0;
    std::string Failure;
};

// Attaches counting handlers; read errors do not stop the reading.
void Count(THLDemoFile& demo, TOutcome& outcome) {
    demo.OnReadStart = [&](bool&) { ++outcome.Starts; };
    demo.OnReadFinish = [&] { ++outcome.Finishes; };
    demo.OnReadError = [](const std::string&, bool& stop) { stop = false; };
    demo.OnDirectoryEntry = [&](THLDirectoryEntry&, bool&) { ++outcome.Entries; };
    demo.OnFrame = [&](THLDemoMacro&, bool&) { ++outcome.Frames; };
    demo.OnHeader = [](THLDemoHeader&, bool&) {};
}

TOutcome ReadBytes(const std::vector<uint8_t>& bytes) {
    TOutcome outcome;
    THLDemoFile demo(TReadMode::Inline);
    Count(demo, outcome);
    TMemoryStream stream(bytes);
    demo.ReadStream(&stream);
    outcome.Failure = demo.FailureText;
    return outcome;
}

// Frames of every type that has a body, in two segments.
TDemoBuilder RichDemo() {
    TDemoBuilder demo;
    TSegment& loading = demo.AddSegment("LOADING");
    loading.At(0, 0).GameData({8, 'h', 'i', 0, 1}, 0).ClientCommand("connect").LastInSegment();
    TSegment& playback = demo.AddSegment("Playback");
    playback.At(0.1f, 1).GameData({1, 1}).Frame2().Frame4({1, 2}).Frame6(1, 2, 3, {4});
    playback.Frame7(5, 6).PlaySound(1, "a.wav", 1, 1, 0, 100).Frame9({9, 9}).GameData({}).LastInSegment();
    return demo;
}

constexpr int kRichFrames = 2 + 8; // frames reported: all but the type-5 ones

// A demo cut after n bytes of its frames, its directory moved to the cut so
// that the reading still finds the segments that now run past the end.
std::vector<uint8_t> CutFrames(const std::vector<uint8_t>& whole, size_t directoryAt, size_t n) {
    std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    bytes.insert(bytes.end(), whole.begin() + static_cast<std::ptrdiff_t>(directoryAt), whole.end());
    const auto offset = static_cast<uint32_t>(n);
    std::memcpy(bytes.data() + 540, &offset, 4);
    return bytes;
}

TEST(HostileFiles, FileCutAtEveryByteEndsTheReading) {
    TDemoBuilder demo = RichDemo();
    const std::vector<uint8_t> whole = demo.Build();
    ASSERT_EQ(ReadBytes(whole).Frames, kRichFrames);
    for (size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE("cut after " + std::to_string(n) + " bytes");
        const TOutcome outcome = ReadBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
        EXPECT_EQ(outcome.Starts, 1);
        EXPECT_GE(outcome.Finishes, 1);
        // Cut in the directory, the recording reads as an interrupted one,
        // whose two end marks are frames too.
        EXPECT_LE(outcome.Frames, kRichFrames + 2);
    }
}

TEST(HostileFiles, SegmentsCutAtEveryByteEndTheReading) {
    TDemoBuilder demo = RichDemo();
    demo.OmitDirectory = true;
    const size_t directoryAt = demo.Build().size();
    demo.OmitDirectory = false;
    const std::vector<uint8_t> whole = demo.Build();
    for (size_t n = 544; n <= directoryAt; ++n) {
        SCOPED_TRACE("frames cut after " + std::to_string(n) + " bytes");
        const std::vector<uint8_t> bytes = CutFrames(whole, directoryAt, n);
        const TOutcome outcome = ReadBytes(bytes);
        EXPECT_EQ(outcome.Starts, 1);
        EXPECT_EQ(outcome.Entries, 2);
        EXPECT_GE(outcome.Finishes, 1);
        // The segments now run into the directory, whose bytes read as frames
        // too; every frame still takes at least its 9-byte header.
        EXPECT_LE(outcome.Frames, static_cast<int>(bytes.size() / 9));
    }
}

struct TLengthCase {
    const char* Name;
    void (*Shape)(TDemoBuilder&);
    int Frames;            // frames reported
    const char* Failure;   // the start of FailureText ("" for none)
};

void Segment(TDemoBuilder& demo, uint32_t offset, uint32_t length) {
    TSegment& s = demo.AddSegment();
    s.At(0, 0).GameData({1}).Frame2();
    s.Offset = offset;
    s.Length = length;
}

const TLengthCase kLengthCases[] = {
    // Offset + Length taken as a 32-bit sum: wrapping below the offset reads nothing.
    {"EndWrapsBelowOffset", [](TDemoBuilder& d) { Segment(d, 544, 0xFFFFFFFFu); }, 0, ""},
    {"EndWrapsFarBelow", [](TDemoBuilder& d) { Segment(d, 600, 0xFFFFFF00u); }, 0, ""},
    // A length far beyond the file: frames until the next header cannot be
    // copied; the directory's count (1) reads as a game-data frame on the way.
    {"LengthBeyondFile", [](TDemoBuilder& d) { Segment(d, 544, 0x7FFFFFFFu); }, 3, "copy of 9 bytes"},
    {"OffsetBeyondFile", [](TDemoBuilder& d) { Segment(d, 0x7FFFFFF0u, 100); }, 0, ""},
    {"OffsetAtHeader", [](TDemoBuilder& d) { Segment(d, 0, 544); }, 0, ""},
    {"NegativeBlockLength",
     [](TDemoBuilder& d) { d.AddSegment().At(0, 0).GameDataDeclared(-1, {1, 1, 1, 1}); }, 0, "negative length"},
    {"HugeBlockLength",
     [](TDemoBuilder& d) { d.AddSegment().At(0, 0).GameDataDeclared(0x7FFFFFFF, {1, 1, 1}); }, 0, "copy of"},
    {"NegativeDataLength", [](TDemoBuilder& d) { d.AddSegment().At(0, 0).Frame9({1}, -100); }, 0, "negative length"},
    {"HugeDataLength", [](TDemoBuilder& d) { d.AddSegment().At(0, 0).Frame9({1}, 0x7FFFFFFF); }, 0, "copy of"},
    {"HugeSampleLength",
     [](TDemoBuilder& d) { d.AddSegment().At(0, 0).PlaySound(0, "x", 1, 1, 0, 0, 0xFFFFFFF0u); }, 0, "sample of"},
    // The skip lands past the end: the block length reads as 0 there, and the
    // frame ends beyond its segment.
    {"SkipBeyondFile",
     [](TDemoBuilder& d) {
         d.NetProtocol = 42; // skips 560 bytes the segment does not hold
         d.AddSegment().At(0, 0).GameDataDeclared(0, {});
         d.Segments.back().Frames.back().ProtocolSkip = false;
     },
     1, ""},
    // No directory to read: the frames after the header are read as an
    // interrupted recording, up to the directory's bytes.
    {"DirectoryBeforeHeaderEnd", [](TDemoBuilder& d) { d.DirOffset = 4; Segment(d, 544, 100); }, 2, ""},
    {"NegativeDirectory", [](TDemoBuilder& d) { d.DirOffset = -8; Segment(d, 544, 100); }, 2, ""},
};

class HostileLengths : public ::testing::TestWithParam<TLengthCase> {};

TEST_P(HostileLengths, ReadingEnds) {
    TDemoBuilder demo;
    GetParam().Shape(demo);
    for (TReadMode mode : {TReadMode::Inline, TReadMode::Threaded}) {
        TOutcome outcome;
        {
            THLDemoFile file(mode);
            Count(file, outcome);
            TMemoryStream stream(demo.Build());
            file.ReadStream(&stream);
            ASSERT_TRUE(!file.Thread->Started() || file.Thread->WaitFor());
            outcome.Failure = file.FailureText;
        }
        EXPECT_EQ(outcome.Starts, 1);
        EXPECT_GE(outcome.Finishes, 1);
        EXPECT_EQ(outcome.Frames, GetParam().Frames);
        EXPECT_EQ(outcome.Failure.rfind(GetParam().Failure, 0), 0u) << outcome.Failure;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileLengths, ::testing::ValuesIn(kLengthCases),
                         [](const ::testing::TestParamInfo<TLengthCase>& info) { return std::string(info.param.Name); });

// 1024 directory entries that all name the same segment: the reading ends
// (the reader may refuse to read the same bytes over and over), and the
// segment's frames are read at least once.
TEST(HostileFiles, EveryEntryNamingOneSegmentEnds) {
    TDemoBuilder demo;
    TSegment& s = demo.AddSegment();
    for (int i = 0; i < 50; ++i)
        s.GameData({1, 1, 1});
    s.LastInSegment();
    std::vector<uint8_t> bytes = demo.Build();
    // Repeat the only entry: count 1024, then 1024 copies of its 92 bytes.
    const size_t directory = bytes.size() - 4 - 92;
    const std::vector<uint8_t> entry(bytes.begin() + static_cast<std::ptrdiff_t>(directory + 4), bytes.end());
    bytes.resize(directory);
    TBytes tail(std::move(bytes));
    tail.U32(1024);
    for (int i = 0; i < 1024; ++i)
        tail.Append(entry);
    const TOutcome outcome = ReadBytes(tail.Bytes());
    EXPECT_EQ(outcome.Entries, 1024);
    EXPECT_GE(outcome.Frames, 50);
    EXPECT_LE(outcome.Frames, 1024 * 50);
    EXPECT_GE(outcome.Finishes, 1);
}

// A file that changes under a running reading (another program rewrites a
// demo while it is shown): the reading ends without touching anything but
// the bytes it gets.
struct TChangeCase {
    const char* Name;
    void (*Change)(const std::string& path, size_t size);
};

void Truncate(const std::string& path, size_t size) { std::filesystem::resize_file(path, size); }

void Overwrite(const std::string& path, size_t size, uint8_t value) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    const std::string bytes(size, static_cast<char>(value));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const TChangeCase kChangeCases[] = {
    {"TruncatedToZero", [](const std::string& p, size_t) { Truncate(p, 0); }},
    {"TruncatedToHalf", [](const std::string& p, size_t n) { Truncate(p, n / 2); }},
    {"TruncatedInsideDirectory", [](const std::string& p, size_t n) { Truncate(p, n - 50); }},
    {"OverwrittenWithOnes", [](const std::string& p, size_t n) { Overwrite(p, n, 0xFF); }},
    {"OverwrittenWithZeros", [](const std::string& p, size_t n) { Overwrite(p, n, 0x00); }},
    {"Grown", [](const std::string& p, size_t n) { Truncate(p, n * 2); }},
    {"Replaced",
     [](const std::string& p, size_t) {
         std::filesystem::remove(p);
         ASSERT_TRUE(WriteBytes(p, std::vector<uint8_t>(100, 'x')));
     }},
};

class ChangedWhileRead : public ::testing::TestWithParam<TChangeCase> {};

TEST_P(ChangedWhileRead, ReadingEndsCleanly) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("orvalin-changed-" + std::to_string(::getpid()) + ".dem")).string();
    // Far more than the file stream's buffer, so that later frames come from
    // the changed file.
    TDemoBuilder demo;
    TSegment& s = demo.AddSegment();
    for (int i = 0; i < 600; ++i)
        s.GameData(std::vector<uint8_t>(1000, 1));
    s.LastInSegment();
    const std::vector<uint8_t> bytes = demo.Build();
    ASSERT_TRUE(WriteBytes(path, bytes));

    for (TReadMode mode : {TReadMode::Threaded, TReadMode::Inline}) {
        ASSERT_TRUE(WriteBytes(path, bytes));
        TOutcome outcome;
        THLDemoFile file(mode);
        Count(file, outcome);
        file.OnFrame = [&](THLDemoMacro&, bool&) {
            if (++outcome.Frames == 5)
                GetParam().Change(path, bytes.size());
        };
        file.Open(path);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (file.Reading() && std::chrono::steady_clock::now() < deadline) {
            if (ProcessPendingHandOvers() == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        ASSERT_FALSE(file.Reading()) << "the reading did not end";
        EXPECT_EQ(outcome.Starts, 1);
        EXPECT_GE(outcome.Finishes, 1);
        // Zeros read as game-data frames; any frame takes its 9-byte header.
        EXPECT_LE(outcome.Frames, static_cast<int>(2 * bytes.size() / 9));
        EXPECT_EQ(file.Stream, nullptr); // the file is closed
    }
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedWhileRead, ::testing::ValuesIn(kChangeCases),
                         [](const ::testing::TestParamInfo<TChangeCase>& info) { return std::string(info.param.Name); });

} // namespace
