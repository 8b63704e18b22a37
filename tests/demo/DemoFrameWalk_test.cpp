// The segment walk by the layout of the demo's version: its self-check, the
// frames of demo protocol 4 and the header of the first releases, and the
// walk through a recording the game did not finish.
#include "EventLog.h"
#include "demo/DemoProtocol4Frames.h"
#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace orvalin;
using namespace orvalin::testing;
using namespace orvalin::demobuilder;

namespace {

// Kept behind a unique_ptr so that the stream the demo reads and the Blocks vector the message
// reader writes into keep their addresses once Read returns.
struct TRead {
    std::unique_ptr<THLDemoFile> Demo;
    TEventLog Log;
    TMemoryStream Stream;
    std::vector<std::vector<uint8_t>> Blocks; // what the message reader was given, from its position
};

std::unique_ptr<TRead> Read(std::vector<uint8_t> bytes, bool keepGoing = true,
                            TReadMode mode = TReadMode::Inline) {
    auto read = std::make_unique<TRead>();
    read->Demo = std::make_unique<THLDemoFile>(mode);
    // With ErrorStop cleared, the log's error handler lets a read error pass and the reading goes
    // on; with it left set, the error ends the reading.
    if (keepGoing)
        read->Log.ErrorStop = false;
    read->Log.Attach(*read->Demo);
    // The reader captures a pointer to Blocks and copies from the block's current position, so any
    // bytes the reader has already passed over (the channel header in demo protocol 4) are left
    // out.
    read->Demo->MessageReader = [blocks = &read->Blocks](THLDemoMacroServerMessage&, TMemoryStream& block,
                                                         THLDemoFileReadThread&) {
        const auto data = block.Data();
        blocks->emplace_back(data.begin() + block.Position(), data.end());
    };
    read->Stream = TMemoryStream(std::move(bytes));
    read->Demo->ReadStream(&read->Stream);
    // Waiting here makes the Threaded mode give the same finished state as Inline before the
    // caller checks anything.
    read->Demo->Thread->WaitFor();
    return read;
}

// Returns an empty vector for a file that cannot be opened.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// --- The self-check -------------------------------------------------------------

struct TWalkCase {
    const char* Name;
    void (*Shape)(TDemoBuilder&);
    // The expected failure is a prefix of FailureText, since the tail of some messages is not
    // checked.
    const char* Failure; // the start of FailureText; "" when the walk ends right
};

// Frame2 and an end mark take 9 bytes each from offset 544, so a segment of Frame2 then a mark has
// its frames end at 544 + 9 + 9 = 562. A segment's declared end of 563 (one tail byte) or 564
// (Length 20) then does not match. A type-10 frame straight after a Frame2 fails as an unknown
// type at 553, but after a mark it fails the end check instead.
const TWalkCase kWalkCases[] = {
    {"EndsAtItsEnd", [](TDemoBuilder& d) { d.AddSegment().Frame2().Frame7(1, 2).LastInSegment(); }, ""},
    {"EndsWithoutAMark", [](TDemoBuilder& d) { d.AddSegment().Frame2().Frame7(1, 2); }, ""},
    // A directory that gives the segments too much: their marks stand right
    // before the next segment and the directory (as in frame-types.dem).
    {"MarksBeforeWhatFollows",
     [](TDemoBuilder& d) {
         // Length 1000 is far more than the frames fill, so each segment's mark is followed by
         // what comes after it in the file.
         d.AddSegment("LOADING").Frame2().LastInSegment().Length = 1000;
         d.AddSegment().Frame2().LastInSegment().Length = 1000;
     },
     ""},
    // What the game writes after a segment's mark: more marks (three, or
    // hundreds, in "LOADING" segments of Counter-Strike), other whole frames,
    // or zeros, up to the segment's end. Checked, not listed.
    {"MarksAfterTheMark",
     [](TDemoBuilder& d) {
         // Three end marks in one segment must still walk cleanly to its end.
         d.AddSegment("LOADING").Frame2().LastInSegment().LastInSegment().LastInSegment();
         d.AddSegment().Frame2().LastInSegment();
     },
     ""},
    {"FramesAfterTheMark",
     [](TDemoBuilder& d) {
         d.AddSegment("a").Frame2().LastInSegment().Frame7(1, 2).GameData({1}).PlaySound(1, "x", 1, 1, 0, 100).Frame9({1, 2});
     },
     ""},
    {"ZerosAfterTheMark", [](TDemoBuilder& d) { d.AddSegment("a").Frame2().LastInSegment().Tail = {0, 0, 0}; }, ""},
    {"BytesAfterTheMark", [](TDemoBuilder& d) { d.AddSegment("a").Frame2().LastInSegment().Tail = {1}; },
     "the frames of segment 0 (\"a\") end at offset 562, not at its end 563"},
    {"FrameAfterTheMarkPastTheEnd",
     [](TDemoBuilder& d) { d.AddSegment("a").Frame2().LastInSegment().Frame7(1, 2).Length = 20; },
     "the frames of segment 0 (\"a\") end at offset 562, not at its end 564"},
    {"MarkThenAFrameOfUnknownType",
     [](TDemoBuilder& d) { d.AddSegment("a").Frame2().LastInSegment().Raw(10); },
     "the frames of segment 0 (\"a\") end at offset 562, not at its end 571"},
    {"FrameRunsPastTheEnd", [](TDemoBuilder& d) { d.AddSegment("a").Frame7(1, 2).Length = 10; },
     "the frames of segment 0 (\"a\") end at offset 561, not at its end 554"},
    // Written with the 464 bytes of demo info of protocol 44 and later, read
    // as protocol 43 (560).
    {"MisreadLayout",
     [](TDemoBuilder& d) {
         d.NetProtocol = 43;
         // A type-1 frame with 464 filler bytes, then a length of 3 and three bytes; read with the
         // protocol-43 layout, the walk ends at 1117 against the segment's end of 1051.
         d.AddSegment().Raw(1, TBytes().Fill(464).I32(3).U8(1).U8(2).U8(3)).Frame2().Frame2().Frame2();
     },
     "the frames of segment 0 (\"Playback\") end at offset 1117, not at its end 1051"},
    {"UnknownType", [](TDemoBuilder& d) { d.AddSegment().Frame2().Raw(10); }, "frame of unknown type 10 at offset 553"},
};

class SegmentWalk : public ::testing::TestWithParam<TWalkCase> {};

TEST_P(SegmentWalk, EndsExactlyAtTheSegmentsEndOrEndsTheReading) {
    TDemoBuilder demo;
    GetParam().Shape(demo);
    for (TReadMode mode : {TReadMode::Inline, TReadMode::Threaded}) {
        // Errors are left to stop the reading, so a failed walk ends it and logs a single
        // ReadFinish.
        const auto read = Read(demo.Build(), false, mode);
        const std::string failure = read->Demo->FailureText;
        // rfind with position 0 is a prefix test; an empty expected prefix always matches, so the
        // next check adds that the failure is empty exactly when none is expected.
        EXPECT_EQ(failure.rfind(GetParam().Failure, 0), 0u) << failure;
        EXPECT_EQ(failure.empty(), std::string(GetParam().Failure).empty()) << failure;
        // A clean walk completes the reading (two ReadFinish lines); a failed one stops it (one).
        EXPECT_EQ(read->Log.Count("ReadFinish"), failure.empty() ? 2u : 1u);
    }
}

// Each case's Name becomes the test name.
INSTANTIATE_TEST_SUITE_P(Cases, SegmentWalk, ::testing::ValuesIn(kWalkCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Demo protocol 4 -------------------------------------------------------------

TDemoBuilder Protocol4Demo(uint32_t netProtocol) {
    TDemoBuilder demo;
    demo.DemoProtocol = 4;
    demo.NetProtocol = netProtocol;
    demo.MapName = "c2a1";
    // The client-data frame is 56 bytes below net protocol 40 and 64 from 40 on; the extra 8 bytes
    // are filled with 0xAB and come back in Extra.
    const size_t clientData = netProtocol < 40 ? 56 : 64;
    TSegment& loading = demo.AddSegment("LOADING");
    // A type-8 frame closes each segment in demo protocol 4, as CrashRecording also uses.
    loading.At(1.5f, 3).GameData(ChannelBlock(0x80000003u, 0x80000003u, {1, 1}), 0).Raw(8);
    TSegment& playback = demo.AddSegment("Playback");
    playback.At(0, 0).Frame2();
    // The float order maps to fields as the assertions below check: 368, -432 and 36 are Origin,
    // 28 ViewHeight, 320 MaxSpeed, 5 and 104 the first two ViewAngles; after 12 skipped bytes come
    // KeyBits 1, WeaponBits 0x10 and Fov 90.
    playback.At(0.25f, 1)
        .Raw(6, TBytes().F32(368).F32(-432).F32(36).F32(28).F32(320).F32(5).F32(104).F32(0)
                    .Fill(12).U32(1).U32(0x10).F32(90).Fill(clientData - 56, 0xAB))
        .Raw(3, TBytes().I32(146).I32(146).I32(0).I32(0).I32(147).I32(0).I32(15))
        .GameData(ChannelBlock(147, 146, {7, 0, 0, 0x80, 0x3F}))
        .Raw(4)
        .Raw(5, TBytes().Chars("+attack", 64))
        .Raw(7, TBytes().I32(2).U8(0xAA).U8(0xBB))
        .Raw(8);
    return demo;
}

TEST(DemoProtocol4, ReadsItsOwnFrameTableAndBlocksAfterTheirChannelHeader) {
    for (uint32_t netProtocol : {40u, 35u}) {
        SCOPED_TRACE(netProtocol);
        TDemoBuilder demo = Protocol4Demo(netProtocol);
        // The view before the block: pitch, x, yaw, y, roll, z.
        demo.SkipFill = 0;
        const auto read = Read(demo.Build());
        THLDemoFile& file = *read->Demo;
        EXPECT_EQ(file.FailureText, "");
        ASSERT_EQ(file.Entries.size(), 2u);
        ASSERT_EQ(file.Entries[0]->Frames.size(), 1u);
        ASSERT_EQ(file.Entries[1]->Frames.size(), 7u);
        const auto& loading = dynamic_cast<THLDemoMacroChannelServerMessage&>(*file.Entries[0]->Frames[0]);
        EXPECT_EQ(loading.Name(), "game data");
        EXPECT_EQ(loading.Sequence, 0x80000003u);
        // BlockLength counts the channel header as well: 10 for a block with two message bytes,
        // which leaves 8 bytes before the messages.
        EXPECT_EQ(loading.BlockLength, 10);

        const auto& f = file.Entries[1]->Frames;
        std::vector<std::string> names;
        for (const auto& frame : f)
            names.push_back(std::string(frame->Name()));
        // Frame types 2, 4 and 7 carry no name of their own and show as "type:n/a".
        EXPECT_EQ(names, (std::vector<std::string>{"2:n/a", "client data", "sequence info", "game data",
                                                   "4:n/a", "client command", "7:n/a"}));
        const auto& client = dynamic_cast<THLDemoMacroClientData&>(*f[1]);
        EXPECT_EQ(client.Origin, (std::array<float, 3>{368, -432, 36}));
        EXPECT_EQ(client.ViewHeight, 28);
        EXPECT_EQ(client.ViewAngles[0], 5);
        EXPECT_EQ(client.KeyBits, 1u);
        EXPECT_EQ(client.WeaponBits, 0x10u);
        EXPECT_EQ(client.Fov, 90);
        EXPECT_EQ(client.MaxSpeed, 320);
        EXPECT_EQ(client.ViewAngles[1], 104);
        // Below net protocol 40 the 56-byte layout has no extra bytes, so Extra is empty.
        EXPECT_EQ(client.Extra.View(), netProtocol < 40 ? std::string() : std::string(8, '\xAB'));
        EXPECT_EQ(dynamic_cast<THLDemoMacroSequenceInfo&>(*f[2]).OutgoingSequence, 147);
        EXPECT_EQ(dynamic_cast<THLDemoMacroSequenceInfo&>(*f[2]).LastReliableSequence, 15);
        const auto& game = dynamic_cast<THLDemoMacroChannelServerMessage&>(*f[3]);
        EXPECT_EQ(game.Sequence, 147u);
        EXPECT_EQ(game.AcknowledgedSequence, 146u);
        EXPECT_EQ(game.ViewAngles, (std::array<float, 3>{0, 0, 0}));
        EXPECT_EQ(CharsToText(dynamic_cast<THLDemoMacroClientCommand&>(*f[5]).Command), "+attack");
        // Type 7 of demo protocol 4 is read into a THLDemoMacro_9, a 32-bit length followed by
        // that many bytes.
        EXPECT_EQ(dynamic_cast<THLDemoMacro_9&>(*f[6]).Data, "\xAA\xBB");
        // The messages start after the channel header.
        EXPECT_EQ(read->Blocks, (std::vector<std::vector<uint8_t>>{{1, 1}, {7, 0, 0, 0x80, 0x3F}}));
    }
}

TEST(DemoProtocol4, TheHeaderOfTheFirstReleasesIs280Bytes) {
    TDemoBuilder demo = Protocol4Demo(35);
    demo.GameDir = "valve";
    const auto read = Read(demo.Build());
    const THLDemoHeader& header = read->Demo->Header;
    // The header's last field is the directory offset, read from the header itself.
    EXPECT_EQ(read->Log.Lines[1], "Header HLDEMO 4 35 c2a1 valve " + std::to_string(header.DirOffset));
    // With net protocol 35 the header is 280 bytes, so the first segment and its first frame start
    // at offset 280.
    EXPECT_EQ(read->Demo->Entries[0]->Offset, 280u);
    EXPECT_EQ(read->Demo->Entries[0]->Frames[0]->FileOffset, 280u);
    // One byte short of the header: nothing is read.
    std::vector<uint8_t> cut = demo.Build();
    // One byte short of the 280-byte header: the header copy fails before any Header event.
    cut.resize(279);
    const auto short_ = Read(cut);
    EXPECT_EQ(short_->Demo->FailureText, "copy of the 280-byte header at offset 0 runs past the end");
    EXPECT_EQ(short_->Log.Count("Header"), 0u);
}

// --- Interrupted recordings ---------------------------------------------------------

// What a game that crashed leaves of a real recording: the directory offset 0,
// no directory, and the last game-data frame cut in half.
struct TCrashed {
    std::vector<uint8_t> Bytes;
    // For each segment but the last this also holds its end mark, which a reading with a directory
    // does not list as a frame.
    std::vector<std::pair<uint32_t, uint8_t>> FramesBeforeTheCut; // offset, type; end marks included
    uint32_t CutAt = 0; // where the cut frame starts
};

// Reads the real file with its directory, finds the last type-1 frame of the last segment, and
// lists every frame of every segment that starts before it. It then cuts the file halfway through
// that frame's block and zeros the header's directory offset.
TCrashed CrashRecording(const std::string& file) {
    TCrashed crashed;
    const auto read = Read(ReadFile(file));
    const THLDemoFile& demo = *read->Demo;
    const auto& playback = demo.Entries.back()->Frames;
    size_t cut = playback.size() - 1;
    // Scans back from the last frame to the last type-1 frame.
    while (playback[cut]->MacroType != 1)
        --cut;
    const auto& last = dynamic_cast<const THLDemoMacroServerMessage&>(*playback[cut]);
    for (const auto& entry : demo.Entries) {
        for (const auto& frame : entry->Frames) {
            // Frames at or past the cut frame are not kept, which ends the listing inside the last
            // segment.
            if (frame->FileOffset >= last.FileOffset)
                break;
            crashed.FramesBeforeTheCut.emplace_back(frame->FileOffset, frame->MacroType);
        }
        // The end mark that closed the segment (not listed by a directory reading).
        if (&entry != &demo.Entries.back())
            crashed.FramesBeforeTheCut.emplace_back(entry->Offset + entry->Length - 9,
                                                    demo.Header.DemoProtocol == 4 ? 8 : 5);
    }
    crashed.CutAt = last.FileOffset;
    crashed.Bytes = ReadFile(file);
    // With a block of, say, 100 bytes at offset 2000, the file keeps bytes up to 2050, so the
    // frame starts but its block is cut.
    crashed.Bytes.resize(last.BlockOffset + static_cast<uint32_t>(last.BlockLength) / 2);
    // The directory offset field sits at 276 in the 280-byte header of demo protocol 4 below net
    // protocol 40, and at 540 otherwise.
    const size_t dirField = demo.Header.DemoProtocol == 4 && demo.Header.NetProtocol < 40 ? 276 : 540;
    std::fill_n(crashed.Bytes.begin() + static_cast<std::ptrdiff_t>(dirField), 4, 0);
    return crashed;
}

class CrashedRecording : public ::testing::TestWithParam<const char*> {
protected:
    std::string File() const { return std::string(ORVALIN_SHARED_DEMOS) + "/" + GetParam(); }
    void SetUp() override {
        // Every test of this fixture is skipped when the shared recording is not on disk.
        if (!std::filesystem::exists(File()))
            GTEST_SKIP() << "shared demos not present";
    }
};

TEST_P(CrashedRecording, ReadsAsOneSegmentWithEveryFrameButTheCutOne) {
    const TCrashed crashed = CrashRecording(File());
    for (TReadMode mode : {TReadMode::Inline, TReadMode::Threaded}) {
        const auto read = Read(crashed.Bytes, true, mode);
        const THLDemoFile& demo = *read->Demo;
        // The zeroed directory offset gives one read error; since the log lets errors pass, the
        // reading goes on as an interrupted recording.
        EXPECT_EQ(read->Log.Count("ReadError Bogus number of directory entries."), 1u);
        EXPECT_TRUE(demo.InterruptedRecording);
        // The cut frame does not set FailureText.
        EXPECT_EQ(demo.FailureText, "") << "a cut last frame ends the reading quietly";
        // Without a directory, all frames are read into one segment named Playback, end marks of
        // the earlier segments included.
        ASSERT_EQ(demo.Entries.size(), 1u);
        const THLDirectoryEntry& entry = *demo.Entries[0];
        EXPECT_EQ(CharsToText(entry.Description), "Playback");
        std::vector<std::pair<uint32_t, uint8_t>> frames;
        for (const auto& frame : entry.Frames)
            frames.emplace_back(frame->FileOffset, frame->MacroType);
        EXPECT_EQ(frames, crashed.FramesBeforeTheCut);
        // Once read, the segment says what the directory would have.
        EXPECT_EQ(entry.FrameCount, frames.size());
        // The segment is given the length that ends where the cut frame starts.
        EXPECT_EQ(entry.Offset + entry.Length, crashed.CutAt);
        EXPECT_EQ(entry.TrackTime, entry.Frames.back()->Time);
        EXPECT_EQ(read->Log.Count("ReadFinish"), 2u);
    }
}

TEST_P(CrashedRecording, StopsAtTheErrorWhenTheHandlerLeavesStop) {
    // With ErrorStop left set, the directory error ends the reading before any segment is read,
    // and only one ReadFinish is logged.
    const auto read = Read(CrashRecording(File()).Bytes, false);
    EXPECT_TRUE(read->Demo->InterruptedRecording);
    EXPECT_TRUE(read->Demo->Entries.empty());
    EXPECT_EQ(read->Log.Count("ReadFinish"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Shared, CrashedRecording,
                         ::testing::Values("valve-c1a0-basic.dem", "cstrike-de_dust2-name-change.dem",
                                           "valve-proto40-c2a1.dem", "valve-proto35-boot_camp.dem"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // The name drops the extension and turns every character that is not
                             // a letter or digit into '_', since gtest parameter names may hold
                             // only letters, digits and underscores.
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(InterruptedRecording, NeedsAValidHeader) {
    TDemoBuilder demo;
    demo.AddSegment().Frame2().Frame2();
    demo.OmitDirectory = true;
    demo.DirOffset = 0;
    // A directory offset of 0 with no directory after a valid header is read as an interrupted
    // recording.
    EXPECT_TRUE(Read(demo.Build())->Demo->InterruptedRecording);
    // The unary + turns each captureless lambda into a plain function pointer, so both share one
    // type in the braced list.
    for (auto shape : {+[](TDemoBuilder& d) { d.Magic = "HLBEMO"; }, +[](TDemoBuilder& d) { d.DemoProtocol = 3; }}) {
        TDemoBuilder broken = demo;
        shape(broken);
        const auto read = Read(broken.Build());
        EXPECT_FALSE(read->Demo->InterruptedRecording);
        // A wrong magic or a demo protocol of 3 is not taken as an interrupted recording, and no
        // segment is read.
        EXPECT_TRUE(read->Demo->Entries.empty());
    }
}

} // namespace
