// The reading procedure, each case in threaded and inline mode: validation
// texts and their stop semantics, directory and segment rules, frame bodies,
// stop tests, failures and the event order.
#include "EventLog.h"
#include "demo/DemoError.h"
#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace orvalin;
using namespace orvalin::testing;
using namespace orvalin::demobuilder;

namespace {

std::string ModeName(const ::testing::TestParamInfo<TReadMode>& info) {
    // Test-name suffix for the two read modes.
    return info.param == TReadMode::Inline ? "Inline" : "Threaded";
}

class ReadingProcedure : public ::testing::TestWithParam<TReadMode> {
protected:
    // Built with the test's mode; every TEST_P of this fixture runs once threaded and once inline
    // (see Modes at the end).
    THLDemoFile Demo{GetParam()};
    TEventLog Log;
    TMemoryStream Stream;

    // attach=false lets a test attach and replace handlers first, which Attach would otherwise
    // overwrite. Stream is a member so it outlives the reading, and WaitFor makes threaded results
    // complete before the test looks.
    void Read(std::vector<uint8_t> bytes, bool attach = true) {
        if (attach)
            Log.Attach(Demo);
        Stream = TMemoryStream(std::move(bytes));
        Demo.ReadStream(&Stream);
        Demo.Thread->WaitFor();
    }
    // Frames kept per directory entry, in entry order.
    std::vector<size_t> FramesPerSegment() const {
        std::vector<size_t> counts;
        for (const auto& entry : Demo.Entries)
            counts.push_back(entry->Frames.size());
        return counts;
    }
};

TEST_P(ReadingProcedure, RaisesTheEventsOfACompleteReadingInOrder) {
    TDemoBuilder demo;
    demo.AddSegment("LOADING").GameData({1, 2}, 0).LastInSegment();
    demo.AddSegment("Playback").At(0.5f, 1).ClientCommand("+jump").GameData({}).LastInSegment();
    // Raising the block's line as a server message puts it among the events. It therefore precedes
    // the Frame line of its own frame.
    Demo.MessageReader = [](THLDemoMacroServerMessage& frame, TMemoryStream& block,
                            THLDemoFileReadThread& thread) {
        TEventLog::RaiseLine(frame, thread,
                             "Block " + std::to_string(frame.BlockOffset) + " " +
                                 std::to_string(block.Size()) + " time " +
                                 std::to_string(thread.FrameTime));
    };
    Read(demo.Build());
    // LOADING: game data at 544 (9 + 464 + 4 + 2 bytes), type 5 at 1023.
    // Playback at 1032: command (73 bytes), game data at 1105, type 5 at 1582.
    const std::vector<std::string> expected{
        "ReadStart",
        "Header HLDEMO 5 48 c1a0 valve 1591",
        "DirectoryEntry LOADING 544 488",
        "DirectoryEntry Playback 1032 559",
        "ServerMessage Block 1021 2 time 0.000000",
        "Frame 0 game data @544",
        "Frame 3 client command @1032",
        "ServerMessage Block 1582 0 time 0.500000",
        "Frame 1 game data @1105",
        "ReadFinish",
        "ReadFinish",
    };
    // A complete reading ends with ReadFinish twice. Stops and failures in the tests below leave a
    // single one.
    EXPECT_EQ(Log.Lines, expected);
    EXPECT_EQ(Demo.EntryCount, 2u);
    EXPECT_EQ(Demo.FailureText, "");
    // The directory starts at 1591: a four-byte count and two 92-byte entries give 1779.
    EXPECT_EQ(Demo.FileSize, 1591 + 4 + 2 * 92);
}

TEST_P(ReadingProcedure, ReadsEveryFrameBody) {
    TDemoBuilder demo;
    TSegment& s = demo.AddSegment();
    s.At(1.5f, 7).Frame2().ClientCommand("say hi").Frame4({1, 2, 3}).Frame6(11, 12, 2.5f, {9});
    s.Frame7(21, 22).PlaySound(3, std::string("a\0b", 3), 0.8f, 1.0f, 4, 100).Frame9({5, 0, 6});
    s.PlaySound(1, "", 0, 0, 0, 0).LastInSegment();
    Read(demo.Build());
    // Eight frames: LastInSegment's type-5 frame ends the segment without being listed.
    ASSERT_EQ(FramesPerSegment(), std::vector<size_t>{8});
    const auto& f = Demo.Entries[0]->Frames;
    EXPECT_EQ(f[0]->Name(), "2:n/a");
    EXPECT_EQ(f[0]->Time, 1.5f);
    EXPECT_EQ(f[0]->FrameNumber, 7u);
    EXPECT_EQ(f[1]->Name(), "client command");
    EXPECT_EQ(CharsToText(dynamic_cast<THLDemoMacroClientCommand&>(*f[1]).Command), "say hi");
    // The second frame reads 8 after At set 7 on the first.
    EXPECT_EQ(f[1]->FrameNumber, 8u);
    EXPECT_EQ(dynamic_cast<THLDemoMacro_4&>(*f[2]).Data[2], 3);
    auto& six = dynamic_cast<THLDemoMacro_6&>(*f[3]);
    EXPECT_EQ(six.Name(), "6:n/a");
    EXPECT_EQ(six.Value1, 11u);
    EXPECT_EQ(six.Value2, 12u);
    EXPECT_EQ(six.Value3, 2.5f);
    EXPECT_EQ(six.Data[0], 9);
    auto& seven = dynamic_cast<THLDemoMacro_7&>(*f[4]);
    // 21 + 22 from Frame7(21, 22).
    EXPECT_EQ(seven.Value1 + seven.Value2, 43u);
    auto& sound = dynamic_cast<THLDemoMacro_8&>(*f[5]);
    EXPECT_EQ(sound.Name(), "play sound");
    EXPECT_EQ(sound.Channel, 3u);
    // The embedded zero byte is kept, so the sample is read by its length, not up to a terminator.
    EXPECT_EQ(sound.Sample, std::string("a\0b", 3));
    EXPECT_EQ(sound.Attenuation, 0.8f);
    EXPECT_EQ(sound.Volume, 1.0f);
    EXPECT_EQ(sound.SoundFlags, 4u);
    EXPECT_EQ(sound.Pitch, 100u);
    auto& nine = dynamic_cast<THLDemoMacro_9&>(*f[6]);
    EXPECT_EQ(nine.DataLength, 3);
    // DataLength counts the zero byte too: 3 bytes, "\5\0\6".
    EXPECT_EQ(nine.Data, std::string("\5\0\6", 3));
    // A sample of length 0 makes a body of exactly 24 bytes.
    EXPECT_EQ(f[7]->FileOffset + 9 + 24, Demo.Entries[0]->Offset + Demo.Entries[0]->Length - 9);
}

// --- Validation -------------------------------------------------------------

std::vector<uint8_t> WithMagic(std::vector<uint8_t> bytes, const char (&magic)[9]) {
    // Only the eight bytes before the literal's terminator are copied; bytes must hold at least
    // eight.
    std::memcpy(bytes.data(), magic, 8);
    return bytes;
}

// One segment holding one type-2 frame, with the directory after it.
std::vector<uint8_t> OneFrameDemo() {
    TDemoBuilder demo;
    demo.AddSegment().Frame2();
    return demo.Build();
}

struct TValidationCase {
    const char* Name;
    // A function, so each run builds its own fresh bytes.
    std::vector<uint8_t> (*Bytes)();
    std::optional<bool> ErrorStop; // what the error handler leaves in Stop
    std::vector<std::string> Lines; // with the Header line shortened to "Header"
};

// When ErrorStop is unset, the initial Stop ends the reading after the Header event; false carries
// on. Too small a file is reported yet still read, while 100 bytes fail before the Header event.
// Zero bytes and an empty stream also lack the magic. The magic's first seven bytes are compared
// case-sensitively, seventh byte zero included, and the eighth is ignored.
const TValidationCase kValidationCases[] = {
    {"Exactly544BytesStopsAfterTheHeader",
     [] { auto b = OneFrameDemo(); b.resize(544); return b; }, std::nullopt,
     {"ReadStart", "ReadError Demofile seems too small.", "Header", "ReadFinish"}},
    {"HundredBytesFailsAtTheHeaderCopy",
     [] { auto b = OneFrameDemo(); b.resize(100); return b; }, false,
     {"ReadStart", "ReadError Demofile seems too small.", "ReadFinish"}},
    {"HundredZeroBytesAlsoLackTheMagic", [] { return std::vector<uint8_t>(100, 0); }, false,
     {"ReadStart", "ReadError Demofile seems too small.",
      "ReadError File is not a valid demofile. Magic missing.", "ReadFinish"}},
    {"EmptyStream", [] { return std::vector<uint8_t>{}; }, false,
     {"ReadStart", "ReadError Demofile seems too small.",
      "ReadError File is not a valid demofile. Magic missing.", "ReadFinish"}},
    {"WrongMagicStopsAfterTheHeader", [] { return WithMagic(OneFrameDemo(), "HLBEMO\0\0"); },
     std::nullopt,
     {"ReadStart", "ReadError File is not a valid demofile. Magic missing.", "Header",
      "ReadFinish"}},
    {"WrongMagicGoesOnWhenStopIsCleared", [] { return WithMagic(OneFrameDemo(), "HLBEMO\0\0"); },
     false,
     {"ReadStart", "ReadError File is not a valid demofile. Magic missing.", "Header",
      "DirectoryEntry", "Frame", "ReadFinish", "ReadFinish"}},
    {"EighthMagicByteIsNotExamined", [] { return WithMagic(OneFrameDemo(), "HLDEMO\0X"); },
     std::nullopt, {"ReadStart", "Header", "DirectoryEntry", "Frame", "ReadFinish", "ReadFinish"}},
    {"SevenLettersAreNotTheMagic", [] { return WithMagic(OneFrameDemo(), "HLDEMOX\0"); },
     std::nullopt,
     {"ReadStart", "ReadError File is not a valid demofile. Magic missing.", "Header",
      "ReadFinish"}},
    {"EightLettersWithoutZeroAreNotTheMagic",
     [] { return WithMagic(OneFrameDemo(), "HLDEMOXY"); }, std::nullopt,
     {"ReadStart", "ReadError File is not a valid demofile. Magic missing.", "Header",
      "ReadFinish"}},
    {"MagicIsCaseSensitive", [] { return WithMagic(OneFrameDemo(), "hldemo\0\0"); },
     std::nullopt,
     {"ReadStart", "ReadError File is not a valid demofile. Magic missing.", "Header",
      "ReadFinish"}},
};

// Each validation case runs in both read modes.
class Validation : public ::testing::TestWithParam<std::tuple<TValidationCase, TReadMode>> {};

TEST_P(Validation, ReportsAndStopsWhereTheProcedureSays) {
    const auto& [c, mode] = GetParam();
    THLDemoFile demo(mode);
    TEventLog log;
    log.ErrorStop = c.ErrorStop;
    log.Attach(demo);
    TMemoryStream stream(c.Bytes());
    demo.ReadStream(&stream);
    demo.Thread->WaitFor();
    // ReadError lines stay whole; others are cut at the first space, so "Header HLDEMO …" becomes
    // "Header". Lines without a space stay whole, since find gives npos.
    std::vector<std::string> lines;
    for (const auto& line : log.Lines)
        lines.push_back(line.substr(0, line.rfind("ReadError", 0) == 0 ? line.size() : line.find(' ')));
    EXPECT_EQ(lines, c.Lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Validation,
    ::testing::Combine(::testing::ValuesIn(kValidationCases),
                       ::testing::Values(TReadMode::Threaded, TReadMode::Inline)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).Name) +
               (std::get<1>(info.param) == TReadMode::Inline ? "_Inline" : "_Threaded");
    });

TEST_P(ReadingProcedure, NothingStopsWithoutAnErrorHandler) {
    TDemoBuilder demo;
    // A wrong magic and a zero entry count would each raise a ReadError, but nothing is there to
    // stop the reading.
    demo.Magic = "NOTADEMO";
    demo.EntryCount = 0; // bogus: no entries, yet the reading completes
    demo.AddSegment().Frame2();
    Log.Attach(Demo);
    // Attach installs an error handler; removing it afterwards leaves the errors unreported.
    Demo.OnReadError = nullptr;
    // false, so Read does not reattach and restore the removed handler.
    Read(demo.Build(), false);
    // 553 is the 544-byte header plus the 9-byte type-2 frame; no DirectoryEntry follows a zero
    // count.
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"ReadStart", "Header NOTADEMO 5 48 c1a0 valve 553",
                                                   "ReadFinish", "ReadFinish"}));
    EXPECT_EQ(Demo.EntryCount, 0u);
}

// --- Directory ----------------------------------------------------------------

struct TEntryCountCase {
    uint32_t Count;
    // Whether the reader takes the count as valid.
    bool Accepted;
};

class EntryCounts : public ::testing::TestWithParam<std::tuple<TEntryCountCase, TReadMode>> {};

TEST_P(EntryCounts, AreValidFromOneTo1024) {
    const auto& [c, mode] = GetParam();
    TDemoBuilder demo;
    // Write as many entries as the count names (up to 1025), each an empty segment.
    for (uint32_t i = 0; i < std::min<uint32_t>(c.Count, 1025); ++i)
        demo.AddSegment();
    // The declared count overrides the number of segments written, so 0 and 4294967295 can be
    // declared.
    demo.EntryCount = c.Count;
    THLDemoFile file(mode);
    TEventLog log;
    log.Attach(file);
    TMemoryStream stream(demo.Build());
    file.ReadStream(&stream);
    file.Thread->WaitFor();
    // Accepted: each entry is reported, and the reading completes with two ReadFinish and no
    // error.
    if (c.Accepted) {
        EXPECT_EQ(file.EntryCount, c.Count);
        EXPECT_EQ(log.Count("DirectoryEntry"), c.Count);
        EXPECT_EQ(log.Count("ReadFinish"), 2u);
        EXPECT_EQ(log.Count("ReadError"), 0u);
    } else {
        EXPECT_EQ(file.EntryCount, 0u);
        EXPECT_EQ(log.Lines.back(), "ReadFinish");
        EXPECT_EQ(log.Lines[log.Lines.size() - 2], "ReadError Bogus number of directory entries.");
        EXPECT_EQ(log.Count("ReadFinish"), 1u);
        EXPECT_EQ(log.Count("DirectoryEntry"), 0u);
    }
}

// The limits from both sides: 0 and 1025 fall just outside 1..1024, and 4294967295 is the largest
// count.
INSTANTIATE_TEST_SUITE_P(Cases, EntryCounts,
                         ::testing::Combine(::testing::Values(TEntryCountCase{0, false},
                                                              TEntryCountCase{1, true},
                                                              TEntryCountCase{1024, true},
                                                              TEntryCountCase{1025, false},
                                                              TEntryCountCase{4294967295u, false}),
                                            ::testing::Values(TReadMode::Threaded, TReadMode::Inline)),
                         [](const auto& info) {
                             return "Count" + std::to_string(std::get<0>(info.param).Count) +
                                    (std::get<1>(info.param) == TReadMode::Inline ? "_Inline"
                                                                                  : "_Threaded");
                         });

TEST_P(ReadingProcedure, ADirectoryOffsetOutsideTheFileIsABogusCount) {
    // Before the file, well before it, and far past its end; every value fits the int32 field.
    for (int64_t offset : {-1, -544, 0x7FFFFFFF}) {
        TDemoBuilder demo;
        demo.AddSegment().Frame2();
        demo.DirOffset = static_cast<int32_t>(offset);
        THLDemoFile file(GetParam());
        TEventLog log;
        // false lets the reading go on after the bogus-count error.
        log.ErrorStop = false;
        log.Attach(file);
        TMemoryStream stream(demo.Build());
        file.ReadStream(&stream);
        file.Thread->WaitFor();
        EXPECT_EQ(log.Count("ReadError Bogus number of directory entries."), 1u) << offset;
        // Let go on, the frames after the header are read as an interrupted recording.
        EXPECT_TRUE(file.InterruptedRecording) << offset;
        // The reader makes a "Playback" entry starting at 544, where the frames begin after the
        // header.
        EXPECT_EQ(log.Count("DirectoryEntry Playback 544 "), 1u) << offset;
        EXPECT_EQ(log.Count("Frame 2 2:n/a @544"), 1u) << offset;
        EXPECT_EQ(log.Count("ReadFinish"), 2u) << offset;
    }
    // At the very end of the file: nothing to read there either.
    TDemoBuilder demo;
    demo.AddSegment().Frame2();
    // Built once only to learn where the file ends.
    const size_t size = demo.Build().size();
    demo.DirOffset = static_cast<int32_t>(size);
    Log.ErrorStop = false;
    Read(demo.Build());
    EXPECT_EQ(Log.Count("ReadError Bogus number of directory entries."), 1u);
}

TEST_P(ReadingProcedure, ACountRunningPastTheEndReadsZerosForTheMissingBytes) {
    TDemoBuilder demo;
    demo.AddSegment().Frame2();
    demo.OmitDirectory = true;
    // The count field starts two bytes before the end: the bytes 1, 0 plus two missing bytes read
    // as zeros give a count of 1.
    demo.Trailer = {1, 0}; // count 1 with two bytes missing
    const auto size = static_cast<int32_t>(demo.Build().size());
    demo.DirOffset = size - 2;
    Read(demo.Build());
    EXPECT_EQ(Demo.EntryCount, 1u);
    EXPECT_EQ(Log.Count("DirectoryEntry"), 0u);
    // The first 92-byte entry copy starts at the file's end and fails, so no entry is reported and
    // there is one ReadFinish.
    EXPECT_EQ(Demo.FailureText,
              "copy of 92 bytes at offset " + std::to_string(size) + " runs past the end");
    EXPECT_EQ(Log.Count("ReadFinish"), 1u);
}

// --- Segments and frames ------------------------------------------------------

struct TSkipCase {
    uint32_t NetProtocol;
    // Bytes skipped between the type-1 frame header and its block length.
    uint32_t Skip;
    const char* VersionText;
};

class ProtocolSkip : public ::testing::TestWithParam<TSkipCase> {};

TEST_P(ProtocolSkip, PlacesTheBlockLengthAfterTheSkippedBytes) {
    const TSkipCase& c = GetParam();
    TDemoBuilder demo;
    demo.NetProtocol = c.NetProtocol;
    // Written by hand: the skipped bytes hold garbage that must never be read.
    demo.AddSegment().Raw(1, TBytes().Fill(c.Skip, 0xEE).I32(3).U8(7).U8(8).U8(9)).Frame2();
    THLDemoFile file(TReadMode::Inline);
    TMemoryStream stream(demo.Build());
    file.ReadStream(&stream);
    EXPECT_EQ(file.Header.VersionText, c.VersionText);
    EXPECT_EQ(file.FailureText, "");
    ASSERT_EQ(file.Entries.size(), 1u);
    ASSERT_EQ(file.Entries[0]->Frames.size(), 2u);
    auto& frame = dynamic_cast<THLDemoMacroServerMessage&>(*file.Entries[0]->Frames[0]);
    EXPECT_EQ(frame.BlockLength, 3);
    // Header, frame header, skipped bytes, then the four-byte length. Protocol 45 gives 544 + 9 +
    // 464 + 4 = 1021, the LOADING block offset in the first test.
    EXPECT_EQ(frame.BlockOffset, 544 + 9 + c.Skip + 4);
    // The next frame starts right after the three block bytes.
    EXPECT_EQ(file.Entries[0]->Frames[1]->FileOffset, frame.BlockOffset + 3);
}

// Protocols up to 43 and 0 skip 560 bytes; 44 and above skip 464, up to 0x80000000 and 4294967295.
// Each protocol maps to its own VersionText.
INSTANTIATE_TEST_SUITE_P(Protocols, ProtocolSkip,
                         ::testing::Values(TSkipCase{40, 560, "1.0.1.6"}, TSkipCase{41, 560, "N/A"},
                                           TSkipCase{42, 560, "1.1.0.1"},
                                           TSkipCase{43, 560, "1.1.0.4/6"}, TSkipCase{44, 464, "N/A"},
                                           TSkipCase{45, 464, "1.1.0.8"},
                                           TSkipCase{46, 464, "1.1.1.x"}, TSkipCase{47, 464, "N/A"},
                                           TSkipCase{48, 464, "N/A"}, TSkipCase{0, 560, "N/A"},
                                           TSkipCase{0x80000000u, 464, "N/A"},
                                           TSkipCase{4294967295u, 464, "N/A"}),
                         [](const auto& info) { return "Protocol" + std::to_string(info.param.NetProtocol); });

TEST_P(ReadingProcedure, Type5EndsItsSegmentAndAnUnknownTypeEndsTheReading) {
    TDemoBuilder demo;
    demo.AddSegment("a").Frame2().LastInSegment();
    // Type 10 has no known body size, so its bytes cannot be stepped over.
    demo.AddSegment("b").Frame2().Raw(10, {0xFF}).Frame2();
    demo.AddSegment("c").Frame7(1, 2);
    Read(demo.Build());
    // "a" keeps one frame before its type 5, "b" one before the unknown type, and "c" is never
    // reached.
    EXPECT_EQ(FramesPerSegment(), (std::vector<size_t>{1, 1, 0}));
    EXPECT_EQ(Log.Count("Frame "), 2u);
    EXPECT_EQ(Log.Count("ReadFinish"), 1u);
    // No body size is known for it: the frames after it cannot be found.
    EXPECT_EQ(Demo.FailureText,
              "frame of unknown type 10 at offset " + std::to_string(Demo.Entries[1]->Offset + 9));
    // Segment b's first Frame2 takes 9 bytes, so the unknown frame sits at the segment offset plus
    // 9.
    EXPECT_EQ(Demo.FailureOffset, Demo.Entries[1]->Offset + 9);
}

TEST_P(ReadingProcedure, SegmentOffsetsBeyondAndAtTheEnd) {
    TDemoBuilder demo;
    // A zero length keeps the frame written into "empty" from being read.
    demo.AddSegment("empty").Frame2().Length = 0;
    // Far past the file's end, with length 100: no frames result and the reading is not ended.
    demo.AddSegment("beyond").Offset = 0x7FFFFFF0u;
    demo.Segments.back().Length = 100;
    demo.AddSegment("kept").Frame2().Frame2();
    demo.AddSegment("atEnd").Length = 0;
    const uint32_t size = static_cast<uint32_t>(demo.Build().size());
    // Set after building, once the file size is known.
    demo.Segments.back().Offset = size;
    Read(demo.Build());
    EXPECT_EQ(FramesPerSegment(), (std::vector<size_t>{0, 0, 2, 0}));
    EXPECT_EQ(Log.Count("ReadFinish"), 2u);

    // At the end with a length: visited, and its first header copy fails.
    demo.Segments.back().Length = 10;
    THLDemoFile file(GetParam());
    TEventLog log;
    log.Attach(file);
    TMemoryStream stream(demo.Build());
    file.ReadStream(&stream);
    file.Thread->WaitFor();
    EXPECT_EQ(file.FailureText,
              "copy of 9 bytes at offset " + std::to_string(size) + " runs past the end");
    // Only "kept"'s two frames were reported before the failure.
    EXPECT_EQ(log.Count("Frame "), 2u);
    EXPECT_EQ(log.Count("ReadFinish"), 1u);
}

TEST_P(ReadingProcedure, AnEmptyBlockIsKeptAndTheNextFrameFollowsItsLength) {
    TDemoBuilder demo;
    demo.AddSegment().GameData({}).Frame2();
    bool called = false;
    Demo.MessageReader = [&](THLDemoMacroServerMessage&, TMemoryStream& block, THLDemoFileReadThread&) {
        called = true;
        // The reader is still called for a zero-length block.
        EXPECT_EQ(block.Size(), 0);
    };
    Read(demo.Build());
    ASSERT_EQ(FramesPerSegment(), std::vector<size_t>{2});
    EXPECT_TRUE(called);
    // The next frame follows the 9-byte header, the 464 skipped bytes and the four-byte length,
    // with no block bytes.
    EXPECT_EQ(Demo.Entries[0]->Frames[1]->FileOffset, 544u + 9 + 464 + 4);
    // Messages stays empty because the reader added none.
    EXPECT_TRUE(dynamic_cast<THLDemoMacroServerMessage&>(*Demo.Entries[0]->Frames[0]).Messages.empty());
}

TEST_P(ReadingProcedure, PositionAndFileSizeDuringOnFrame) {
    TDemoBuilder demo;
    demo.AddSegment().Frame2().Frame7(1, 2);
    Log.Attach(Demo);
    std::vector<int64_t> positions;
    // Position is read from inside the handler, so it shows where the reading stands while OnFrame
    // runs.
    Demo.OnFrame = [&](THLDemoMacro&, bool&) { positions.push_back(Demo.Position.load()); };
    Read(demo.Build(), false);
    // Position is already past the frame being reported: 9 bytes for the type-2 frame gives 553,
    // then 17 more for type 7 gives 570.
    EXPECT_EQ(positions, (std::vector<int64_t>{544 + 9, 544 + 9 + 17}));
    // 570 plus the four-byte count and one 92-byte entry.
    EXPECT_EQ(Demo.FileSize, 544 + 9 + 17 + 4 + 92);
}

// --- Stops --------------------------------------------------------------------

TEST_P(ReadingProcedure, StopInTheFirstOnFrameKeepsExactlyThatFrame) {
    TDemoBuilder demo;
    demo.AddSegment().Frame2().Frame2().Frame2();
    demo.AddSegment().Frame2();
    // Stops at the first Frame line, so the first segment keeps one frame and the second none.
    Log.StopWhen = [](const std::string& line) { return line.rfind("Frame", 0) == 0; };
    Read(demo.Build());
    EXPECT_EQ(FramesPerSegment(), (std::vector<size_t>{1, 0}));
    EXPECT_EQ(Log.Lines.back(), "ReadFinish");
    EXPECT_EQ(Log.Count("ReadFinish"), 1u);
}

TEST_P(ReadingProcedure, StopInEveryEventEndsTheReadingRightThere) {
    TDemoBuilder demo;
    demo.AddSegment().Frame2().Frame2();
    // For each event, stopping there leaves it as the line just before the only ReadFinish.
    for (const char* at : {"ReadStart", "Header", "DirectoryEntry"}) {
        THLDemoFile file(GetParam());
        TEventLog log;
        log.StopWhen = [at](const std::string& line) { return line.rfind(at, 0) == 0; };
        log.Attach(file);
        TMemoryStream stream(demo.Build());
        file.ReadStream(&stream);
        file.Thread->WaitFor();
        ASSERT_GE(log.Lines.size(), 2u);
        EXPECT_EQ(log.Lines[log.Lines.size() - 2].rfind(at, 0), 0u) << at;
        EXPECT_EQ(log.Lines.back(), "ReadFinish") << at;
        EXPECT_EQ(log.Count("ReadFinish"), 1u) << at;
    }
}

// A message handler that stops: the frame being decoded is neither listed
// nor reported, yet the message handed out stays valid.
TEST_P(ReadingProcedure, AStopDuringABlockDropsThatFrame) {
    TDemoBuilder demo;
    demo.AddSegment().Frame2().GameData({1}).Frame2();
    // The reader sets CurrentMessage and synchronizes itself; nothing goes through RaiseLine.
    Demo.MessageReader = [](THLDemoMacroServerMessage& frame, TMemoryStream&,
                            THLDemoFileReadThread& thread) {
        frame.Messages.push_back(std::make_unique<THLDemoServerMessage>());
        frame.Messages.back()->Name = "svc_test";
        thread.CurrentMessage = frame.Messages.back().get();
        if (thread.DemoFile->OnServerMessage)
            thread.DoSynchronize(&THLDemoFileReadThread::DoServerMessage);
    };
    THLDemoServerMessage* handed = nullptr;
    Log.Attach(Demo);
    // Keeps the message's address to check afterwards that it is still alive.
    Demo.OnServerMessage = [&](THLDemoServerMessage& message, bool& stop) {
        handed = &message;
        Log.Lines.push_back("ServerMessage " + message.Name);
        stop = true;
    };
    Read(demo.Build(), false);
    // Only the first Frame2 is kept: the game-data frame and the one after it are dropped.
    EXPECT_EQ(FramesPerSegment(), std::vector<size_t>{1});
    EXPECT_EQ(Log.Count("Frame "), 1u);
    EXPECT_EQ(Log.Lines.back(), "ReadFinish");
    EXPECT_EQ(Log.Lines[Log.Lines.size() - 2], "ServerMessage svc_test");
    EXPECT_EQ(Log.Count("ReadFinish"), 1u);
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed->Name, "svc_test"); // still owned by the demo file
}

// --- Failures -----------------------------------------------------------------

struct TFailureCase {
    const char* Name;
    void (*Shape)(TSegment&);
    // Frames kept and reported before the failure.
    size_t Frames;           // frames kept before the failure
    const char* Failure;     // FailureText with OFFSET for the failing offset
    int64_t FailureOffset;   // from the segment start
};

// Each FailureOffset is the position just past the field that failed, counted from the segment
// start. For example, 13 for the type-9 frame is its 9-byte header plus the four-byte length.
const TFailureCase kFailureCases[] = {
    {"NegativeBlockLength", [](TSegment& s) { s.Frame2().GameDataDeclared(-1, {}); }, 1,
     "negative length -1 at offset OFFSET", 9 + 9 + 464 + 4},
    {"BlockPastTheEnd", [](TSegment& s) { s.GameDataDeclared(0x00FFFFFF, {1, 2}); }, 0,
     "copy of 16777215 bytes at offset OFFSET runs past the end", 9 + 464 + 4},
    {"NegativeDataLength", [](TSegment& s) { s.Frame9({}, -5); }, 0,
     "negative length -5 at offset OFFSET", 13},
    {"DataPastTheEnd", [](TSegment& s) { s.Frame9({}, 1 << 30); }, 0,
     "copy of 1073741824 bytes at offset OFFSET runs past the end", 13},
    {"LongSampleTheFileCannotHold",
     [](TSegment& s) { s.Frame2().PlaySound(0, "abc", 0, 0, 0, 0, 4097); }, 1,
     "sample of 4097 bytes at offset OFFSET runs past the end", 9 + 9 + 8},
};

class Failures : public ::testing::TestWithParam<std::tuple<TFailureCase, TReadMode>> {};

TEST_P(Failures, EndTheReadingSilentlyAndSayWhy) {
    const auto& [c, mode] = GetParam();
    TDemoBuilder demo;
    // First build without the directory, to learn where the segment's bytes end.
    demo.OmitDirectory = true; // the failing length then points past the real end
    c.Shape(demo.AddSegment());
    const auto end = static_cast<uint32_t>(demo.Build().size());
    demo.OmitDirectory = false;
    demo.Segments[0].Length = end - 544;
    // The directory precedes the segment so that the segment runs to the file's end.
    TBytes bytes;
    {
        auto frames = demo.Build();
        TBytes header(std::vector<uint8_t>(frames.begin(), frames.begin() + 544));
        const std::vector<uint8_t> directory(frames.begin() + end, frames.end());
        // The directory is moved to 544, directly after the header.
        header.PatchU32(540, 544);
        bytes = header;
        bytes.Append(directory);
        // The entry's Offset field sits 84 bytes into the 92-byte entry, after the four-byte
        // count.
        bytes.PatchU32(544 + 4 + 84, 544 + directory.size()); // entry Offset
        bytes.Append(std::vector<uint8_t>(frames.begin() + 544, frames.begin() + end));
    }
    THLDemoFile file(mode);
    TEventLog log;
    log.Attach(file);
    TMemoryStream stream(bytes.Data);
    file.ReadStream(&stream);
    file.Thread->WaitFor();
    std::string expected = c.Failure;
    expected.replace(expected.find("OFFSET"), 6,
                     std::to_string(544 + 4 + 92 + c.FailureOffset));
    EXPECT_EQ(file.FailureText, expected);
    EXPECT_EQ(log.Count("Frame "), c.Frames);
    EXPECT_EQ(file.Entries[0]->Frames.size(), c.Frames);
    EXPECT_EQ(log.Lines.back(), "ReadFinish");
    EXPECT_EQ(log.Count("ReadFinish"), 1u);
    // Failures report no ReadError and leave a single ReadFinish.
    EXPECT_EQ(log.Count("ReadError"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Failures,
                         ::testing::Combine(::testing::ValuesIn(kFailureCases),
                                            ::testing::Values(TReadMode::Threaded, TReadMode::Inline)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) +
                                    (std::get<1>(info.param) == TReadMode::Inline ? "_Inline"
                                                                                  : "_Threaded");
                         });

TEST_P(ReadingProcedure, AShortSampleAtTheEndIsReadAsZerosAndReported) {
    TDemoBuilder demo;
    demo.OmitDirectory = true;
    // The sample is declared as 4096 bytes, though only "ab" and the segment's end follow.
    demo.AddSegment().PlaySound(0, "ab", 0, 0, 0, 0, 4096).Length = 0x10000;
    // The directory before the segment, so that the sample runs off the end.
    auto frames = demo.Build();
    TBytes bytes(std::vector<uint8_t>(frames.begin(), frames.begin() + 544));
    // Directory offset 544, then a count of 1 and the entry written by hand.
    bytes.PatchU32(540, 544).U32(1).U32(1).Chars("Playback", 64).U32(0).I32(0).F32(0).U32(1);
    // The segment starts at 544 + 96, after header, count and entry, and runs 0x10000 bytes.
    bytes.U32(544 + 96).U32(0x10000);
    bytes.Append(std::vector<uint8_t>(frames.begin() + 544, frames.end()));
    Read(bytes.Data);
    ASSERT_EQ(FramesPerSegment(), std::vector<size_t>{1});
    auto& sound = dynamic_cast<THLDemoMacro_8&>(*Demo.Entries[0]->Frames[0]);
    // The missing sample bytes and the fields after it are read as zeros, hence Pitch 0.
    EXPECT_EQ(sound.Sample.size(), 4096u);
    EXPECT_EQ(sound.Sample.substr(0, 2), "ab");
    EXPECT_EQ(sound.Pitch, 0u);
    // The failure is reported at the next frame's 9-byte header copy, not at the sample.
    EXPECT_EQ(Demo.FailureText.rfind("copy of 9 bytes at offset", 0), 0u);
    EXPECT_EQ(Log.Count("ReadFinish"), 1u);
}

TEST_P(ReadingProcedure, AThrowingHandlerOrDecoderEndsTheReadingOnly) {
    TDemoBuilder demo;
    demo.AddSegment().Frame2().GameData({1}).Frame2();
    Log.Attach(Demo);
    // A std::exception from a handler ends the reading, and its what() text is appended to
    // FailureText.
    Demo.OnFrame = [](THLDemoMacro&, bool&) { throw std::runtime_error("boom"); };
    Read(demo.Build(), false);
    EXPECT_EQ(Demo.FailureText, "an event handler failed: boom");
    EXPECT_EQ(Log.Count("ReadFinish"), 1u);

    Demo.OnFrame = nullptr;
    Demo.MessageReader = [](THLDemoMacroServerMessage&, TMemoryStream&, THLDemoFileReadThread&) {
        // A decoder's EDemoReadError text becomes FailureText as it stands.
        throw EDemoReadError("bad block");
    };
    Log.Lines.clear();
    Read(demo.Build(), false);
    EXPECT_EQ(Demo.FailureText, "bad block");
    // The first Frame2 is kept; the game-data frame whose block threw is dropped.
    EXPECT_EQ(FramesPerSegment(), std::vector<size_t>{1});
    // No Frame line appears, since OnFrame was removed.
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"ReadStart", "Header HLDEMO 5 48 c1a0 valve 1040",
                                                   "DirectoryEntry Playback 544 496", "ReadFinish"}));

    // A throwing OnReadFinish (raised twice) still closes the file.
    Demo.MessageReader = nullptr;
    // A thrown value that is no std::exception leaves the text without a suffix.
    Demo.OnReadFinish = [] { throw 42; };
    Read(demo.Build(), false);
    EXPECT_EQ(Demo.FailureText, "an event handler failed");
    // The stream is released even though OnReadFinish threw.
    EXPECT_EQ(Demo.Stream, nullptr);
}

// 1024 entries naming one segment would keep 1024 copies of its frames: the
// reading ends once the frames read outgrow the file.
TEST_P(ReadingProcedure, EntriesNamingTheSameBytesEndWhenTheFramesOutgrowTheFile) {
    TDemoBuilder demo;
    TSegment& s = demo.AddSegment();
    for (int i = 0; i < 20; ++i)
        s.GameData({1, 2, 3, 4});
    s.LastInSegment();
    demo.OmitDirectory = true;
    TBytes bytes(demo.Build());
    // The entry's own count field is 1; the 1024 copies all name the same segment at 544.
    const std::vector<uint8_t> entry = TBytes()
                                           .U32(1)
                                           .Chars("Playback", 64)
                                           .U32(0)
                                           .I32(0)
                                           .F32(0)
                                           .U32(20)
                                           .U32(544)
                                           .U32(static_cast<uint32_t>(bytes.Size() - 544))
                                           .Data;
    // The directory goes at the current end: its offset is patched in, then the count of 1024 is
    // appended.
    bytes.PatchU32(540, static_cast<uint32_t>(bytes.Size())).U32(1024);
    for (int i = 0; i < 1024; ++i)
        bytes.Append(entry);
    // No Frame lines for the many frames read.
    Log.Frames = false;
    Read(bytes.Data);
    EXPECT_EQ(Log.Count("DirectoryEntry"), 1024u);
    EXPECT_EQ(Demo.FailureText.rfind("segments overlap: ", 0), 0u) << Demo.FailureText;
    size_t frames = 0;
    for (const auto& e : Demo.Entries)
        frames += e->Frames.size();
    // Every pass but the last whole; each frame takes 481 bytes of the file.
    const size_t passes = bytes.Size() / (bytes.Size() - 1024 * 92 - 4 - 544);
    EXPECT_GE(frames, passes * 20);
    // Each frame is 9 + 464 + 4 + 4 = 481 bytes, and the frames kept stay within the file's size.
    EXPECT_LE(frames * 481, bytes.Size());
    EXPECT_EQ(Log.Count("ReadFinish"), 1u);
}

// Every ReadingProcedure test runs once threaded and once inline.
INSTANTIATE_TEST_SUITE_P(Modes, ReadingProcedure,
                         ::testing::Values(TReadMode::Threaded, TReadMode::Inline), ModeName);

} // namespace
