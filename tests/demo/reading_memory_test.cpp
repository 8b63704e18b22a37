// What a reading holds: a frame is a record of a few dozen bytes whatever the
// frame mix, counted through the record heap's bytes; a reading that would
// pass its memory ceiling ends early with a message.
#include "demo/DemoFile.h"
#include "demobuilder/DemoBuilder.h"
#include "platform/MemoryUse.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvalin;
using namespace orvalin::demobuilder;

namespace {

// With the 13-byte empty game-data frame, 400000 of them make a file of about 5.2 MB.
constexpr int kFrames = 400000;

// Protocol 40: a game-data frame carries no skipped bytes, so an empty one
// is 13 bytes of the file.
std::vector<uint8_t> DemoOf(const std::function<void(TSegment&)>& addFrames, int framesAdded = 1) {
    TDemoBuilder demo;
    demo.NetProtocol = 40;
    TSegment& segment = demo.AddSegment();
    // Mixed adds three frames a call: 400000 / 3 = 133333 calls give 399999 frames, one short of
    // kFrames.
    for (int i = 0; i < kFrames / framesAdded; ++i)
        addFrames(segment);
    segment.LastInSegment();
    return demo.Build();
}

// Add puts FramesAdded frames into the segment each call; Name becomes the instantiated test's
// name.
struct TFrameMix {
    const char* Name;
    void (*Add)(TSegment&);
    int FramesAdded = 1;
};

const TFrameMix kMixes[] = {
    {"Type2", [](TSegment& s) { s.Frame2(); }},
    {"EmptyGameData", [](TSegment& s) { s.GameData({}); }},
    {"Type7", [](TSegment& s) { s.Frame7(1, 2); }},
    {"Mixed", [](TSegment& s) { s.Frame2().GameData({}).Frame7(1, 2); }, 3},
};

class FramesHeld : public ::testing::TestWithParam<TFrameMix> {};

TEST_P(FramesHeld, AtMostFourTimesTheFile) {
    const std::vector<uint8_t> bytes = DemoOf(GetParam().Add, GetParam().FramesAdded);
    TMemoryStream stream(bytes);
    THLDemoFile demo(TReadMode::Inline);
    size_t frames = 0;
    demo.OnFrame = [&](THLDemoMacro&, bool&) { ++frames; };
    // Taken after the demo is built, so the difference counts only records made by the reading.
    const int64_t before = RecordHeapBytes();
    demo.ReadStream(&stream);
    const int64_t held = RecordHeapBytes() - before;
    ASSERT_EQ(demo.FailureText, "");
    // Allows for the Mixed shortfall traced in DemoOf.
    ASSERT_GE(frames, size_t{kFrames} - 2);
    // The blocks being cut from are the fixed cost.
    EXPECT_LE(held, static_cast<int64_t>(4 * bytes.size() + 2 * kRecordHeapBlock))
        << frames << " frames of a file of " << bytes.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Mixes, FramesHeld, ::testing::ValuesIn(kMixes),
                         [](const ::testing::TestParamInfo<TFrameMix>& info) { return std::string(info.param.Name); });

class MemoryCeiling : public ::testing::TestWithParam<TReadMode> {};

TEST_P(MemoryCeiling, AReadingThatWouldPassItEndsEarlyWithAMessage) {
    const std::vector<uint8_t> bytes = DemoOf([](TSegment& s) { s.GameData({}); });
    TMemoryStream stream(bytes);
    THLDemoFile demo(GetParam());
    const int64_t before = RecordHeapBytes();
    // Ties the ceiling check to the record heap alone, measured from this test's start.
    demo.MemoryInUse = [before] { return RecordHeapBytes() - before; };
    demo.MemoryCeiling = 4 * kRecordHeapBlock;
    size_t frames = 0;
    int finishes = 0;
    demo.OnFrame = [&](THLDemoMacro&, bool&) { ++frames; };
    demo.OnReadFinish = [&] { ++finishes; };
    demo.ReadStream(&stream);
    if (GetParam() == TReadMode::Threaded)
        demo.Thread->WaitFor();
    EXPECT_NE(demo.FailureText.find("memory ceiling of 8 MB"), std::string::npos) << demo.FailureText;
    EXPECT_GT(frames, 0u);
    EXPECT_LT(frames, size_t{kFrames});
    // Frames read before the early end stay listed in the first entry.
    EXPECT_EQ(demo.Entries[0]->Frames.size(), frames);
    // OnReadFinish runs exactly once even when the ceiling ends the reading.
    EXPECT_EQ(finishes, 1);
    // Overshoot past the ceiling is bounded by two blocks being cut from.
    EXPECT_LE(RecordHeapBytes() - before, demo.MemoryCeiling + 2 * static_cast<int64_t>(kRecordHeapBlock));
}

INSTANTIATE_TEST_SUITE_P(Modes, MemoryCeiling, ::testing::Values(TReadMode::Inline, TReadMode::Threaded),
                         [](const ::testing::TestParamInfo<TReadMode>& info) {
                             return info.param == TReadMode::Inline ? "Inline" : "Threaded";
                         });

TEST(MemoryCeiling, IsHalfTheMachinesMemory) {
    THLDemoFile demo;
    ASSERT_GT(PhysicalMemoryBytes(), 0);
    // With no ceiling set, it is half of physical memory.
    EXPECT_EQ(demo.MemoryCeiling, PhysicalMemoryBytes() / 2);
    EXPECT_GT(ResidentMemoryBytes(), 0);
}

} // namespace
