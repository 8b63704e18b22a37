// The repaired copy of a recording the game did not finish: it reads back as
// a complete demo with the same frames, its blocks byte for byte the original's.
#include "TempFolder.h"
#include "demo/DemoFile.h"
#include "demo/DemoReader.h"
#include "demo/DemoRepair.h"
#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace orvalin;
using namespace orvalin::demobuilder;

namespace {

namespace fs = std::filesystem;

// A missing or unreadable file yields an empty vector: both iterators then compare equal at once.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using orvalin::testing::TempFolder;

// What a reading gives: the frames (offset, type) of each segment and the
// bytes of every game-data block, in file order.
struct TReading {
    // Every text OnReadError reported, in order. The handler below clears stop, so one reading can
    // collect several texts.
    std::vector<std::string> Errors;
    // The demo's FailureText once Open returns; the tests treat an empty text as a reading that
    // ended without failure.
    std::string Failure;
    std::vector<std::string> Segments; // description, frame count and track time
    // (FileOffset, MacroType) of every frame across all segments, in entry order. The repair test
    // compares these between original and copy.
    std::vector<std::pair<uint32_t, uint8_t>> Frames;
    // Copied out of the block stream on each MessageReader call so that they outlive the call; one
    // element per call.
    std::vector<std::vector<uint8_t>> Blocks;
    uint32_t LastGameData = 0;      // the offset of the last game-data frame of type 1
    uint32_t LastBlockMiddle = 0;   // and the middle of its block
};

// Reads inline, so the handlers, which capture reading by reference, have run by the time Open
// returns.
TReading ReadDemo(const std::string& path) {
    TReading reading;
    THLDemoFile demo(TReadMode::Inline);
    demo.OnReadError = [&](const std::string& text, bool& stop) {
        reading.Errors.push_back(text);
        // Clearing stop lets the reading carry on past each reported error, so the frames after it
        // still reach Frames and Blocks.
        stop = false;
    };
    demo.MessageReader = [&](THLDemoMacroServerMessage& frame, TMemoryStream& block, THLDemoFileReadThread&) {
        reading.Blocks.emplace_back(block.Data().begin(), block.Data().end());
        // Each type-1 frame overwrites both fields, so after Open they describe the last one in
        // file order. For example, a block at 1000 of length 40 gives a middle of 1020.
        if (frame.MacroType == 1) {
            reading.LastGameData = frame.FileOffset;
            reading.LastBlockMiddle = frame.BlockOffset + static_cast<uint32_t>(frame.BlockLength) / 2;
        }
    };
    // Entries and FailureText are read only after Open, once every handler above has run.
    demo.Open(path);
    reading.Failure = demo.FailureText;
    for (const auto& entry : demo.Entries) {
        // Gives e.g. "LOADING 0 0.000000": std::to_string prints the float TrackTime with six
        // decimals.
        reading.Segments.push_back(CharsToText(entry->Description) + " " + std::to_string(entry->FrameCount) +
                                   " " + std::to_string(entry->TrackTime));
        for (const auto& frame : entry->Frames)
            reading.Frames.emplace_back(frame->FileOffset, frame->MacroType);
    }
    return reading;
}

// The recording with the directory offset 0, no directory and the bytes
// after cutAt (inside the last frame) gone.
std::string Crash(const TempFolder& folder, const std::string& file, size_t cutAt, size_t dirField) {
    // Works on a copy of the bytes; the source file is never opened for writing.
    std::vector<uint8_t> bytes = ReadFile(file);
    bytes.resize(cutAt);
    // dirField + 4 must not exceed cutAt, or the four zero bytes would land past the resized
    // vector.
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(dirField), 4, 0);
    const std::string path = folder.File("crashed.dem");
    // EXPECT rather than ASSERT: a failed write marks the test failed, yet the path is still
    // returned.
    EXPECT_TRUE(WriteBytes(path, bytes));
    return path;
}

// One shared recording: its file name and the byte offset of its four-byte directory offset field,
// 540 for three cases and 276 for the proto35 one.
struct TRepairCase {
    const char* File;
    size_t DirField;
};

class RepairRealRecording : public ::testing::TestWithParam<TRepairCase> {
protected:
    std::string File() const { return std::string(ORVALIN_SHARED_DEMOS) + "/" + GetParam().File; }
    void SetUp() override {
        // Absent recordings skip the case rather than fail it, so the suite runs where the shared
        // demos are not installed.
        if (!fs::exists(File()))
            GTEST_SKIP() << "shared demos not present";
    }
};

TEST_P(RepairRealRecording, TheCopyReadsBackCompleteWithTheSameFrames) {
    TempFolder folder;
    // The original must read without failure, or LastGameData and LastBlockMiddle would not
    // describe a complete recording.
    const TReading original = ReadDemo(File());
    ASSERT_EQ(original.Failure, "");
    // The last game-data frame is cut in half; every other one is kept whole.
    const uint32_t lastGameData = original.LastGameData;
    const std::string crashed = Crash(folder, File(), original.LastBlockMiddle, GetParam().DirField);
    const std::string repaired = folder.File("crashed_repaired.dem");
    // The repair writes a separate file; its result's counts are checked against the copy below.
    const TDemoRepairResult result = RepairInterruptedRecording(crashed, repaired);

    const TReading copy = ReadDemo(repaired);
    EXPECT_EQ(copy.Errors, std::vector<std::string>{});
    EXPECT_EQ(copy.Failure, "");
    // The copy has exactly two segments: LOADING with no frames and time 0, then one whose
    // description starts with "Playback ".
    ASSERT_EQ(copy.Segments.size(), 2u);
    EXPECT_EQ(copy.Segments[0], "LOADING 0 0.000000");
    EXPECT_EQ(copy.Segments[1].rfind("Playback ", 0), 0u);
    EXPECT_EQ(result.Segments, 2u);
    // The same frames at the same offsets (the header and the frames stay in place).
    std::vector<std::pair<uint32_t, uint8_t>> kept;
    // Frames at or after the cut frame's offset are dropped, whether the cut removed them or
    // halved them.
    for (const auto& frame : original.Frames)
        if (frame.first < lastGameData)
            kept.push_back(frame);
    EXPECT_EQ(copy.Frames, kept);
    // One block fewer, the half-written one. std::equal then compares the copy's blocks with the
    // original's first blocks, byte for byte.
    ASSERT_EQ(copy.Blocks.size() + 1, original.Blocks.size());
    EXPECT_TRUE(std::equal(copy.Blocks.begin(), copy.Blocks.end(), original.Blocks.begin()));
    // The crashed file still ends at the cut point, so the repair wrote only to the target.
    EXPECT_EQ(fs::file_size(crashed), original.LastBlockMiddle) << "the original is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Shared, RepairRealRecording,
                         ::testing::Values(TRepairCase{"valve-c1a0-basic.dem", 540},
                                           TRepairCase{"cstrike-crossfire-weapon.dem", 540},
                                           TRepairCase{"valve-proto40-c2a1.dem", 540},
                                           TRepairCase{"valve-proto35-boot_camp.dem", 276}),
                         [](const auto& info) {
                             // The case name is the file name up to its first dot, with
                             // non-alphanumerics replaced. For example, "valve-c1a0-basic.dem"
                             // becomes "valve_c1a0_basic".
                             std::string name = info.param.File;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(DemoRepair, WritesTheDirectoryAsTheGameDoes) {
    TempFolder folder;
    TDemoBuilder demo;
    demo.AddSegment("LOADING").At(5, 1).GameData({1}, 0).GameData({2}, 0).LastInSegment();
    demo.AddSegment("Playback").At(0, 0).Frame2().At(0.5f, 1).GameData({3}).Frame7(1, 2).At(1.25f, 2).GameData({4});
    // No directory and a zero directory offset: the builder shapes the file like a crashed
    // recording.
    demo.OmitDirectory = true;
    demo.DirOffset = 0;
    const std::string crashed = folder.File("c.dem");
    ASSERT_TRUE(demo.WriteFile(crashed));
    const TDemoRepairResult result = RepairInterruptedRecording(crashed, folder.File("c_repaired.dem"));
    EXPECT_EQ(result.Frames, 8u); // seven read, one end mark added
    // 1.25 is the time set by the last At before the final game-data frame.
    EXPECT_EQ(result.Duration, 1.25f);

    const TReading copy = ReadDemo(folder.File("c_repaired.dem"));
    EXPECT_EQ(copy.Failure, "");
    // The Playback entry's 2 and 1.25 match the frame number and time given by the segment's last
    // At.
    EXPECT_EQ(copy.Segments, (std::vector<std::string>{"LOADING 0 0.000000", "Playback 2 1.250000"}));
    // All four blocks are kept in file order across both segments, none cut.
    EXPECT_EQ(copy.Blocks, (std::vector<std::vector<uint8_t>>{{1}, {2}, {3}, {4}}));
}

TEST(DemoRepair, RefusesWhatItCannotRepair) {
    TempFolder folder;
    TDemoBuilder complete;
    complete.AddSegment().Frame2();
    ASSERT_TRUE(complete.WriteFile(folder.File("complete.dem")));
    // Returns the EDemoRepairError text, or "repaired" when nothing was thrown, so a missing
    // refusal shows up in the mismatch.
    const auto failure = [&](const std::string& source, const std::string& target) {
        try {
            RepairInterruptedRecording(source, target);
        } catch (const EDemoRepairError& e) {
            return std::string(e.what());
        }
        return std::string("repaired");
    };
    // A file with a directory is refused; only the start of the text is fixed.
    EXPECT_EQ(failure(folder.File("complete.dem"), folder.File("out.dem")).rfind("not an interrupted recording", 0), 0u);
    EXPECT_EQ(failure(folder.File("missing.dem"), folder.File("out.dem")), "Cannot open file " + folder.File("missing.dem"));
    // Clearing the directory offset and dropping the directory turn the complete demo into one the
    // repair would accept.
    complete.DirOffset = 0;
    complete.OmitDirectory = true;
    ASSERT_TRUE(complete.WriteFile(folder.File("crashed.dem")));
    // Source and target are the same path, which is refused before anything is written.
    EXPECT_EQ(failure(folder.File("crashed.dem"), folder.File("crashed.dem")),
              "the repaired copy cannot replace the recording itself");
    // None of the refusals left a target file behind.
    EXPECT_FALSE(fs::exists(folder.File("out.dem")));
}

} // namespace
