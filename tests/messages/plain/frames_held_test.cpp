// What a reading of a first-release recording holds: it has the most frames
// for its size, so what each frame and message costs shows there first.
#include "demo/DemoFile.h"
#include "demo/DemoProtocol4Frames.h"
#include "demobuilder/DemoBuilder.h"
#include "messages/plain/PlainMessageLoop.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvalin;
using namespace orvalin::demobuilder;

namespace {

constexpr int kFrames = 400000;

// Per game frame its client data, sequence info, game data (a time, then an
// id nobody claims, as every block of the recordings of c2a1 ends) and a
// type-4 frame.
TEST(FramesHeld, AFirstReleaseRecordingAtMost98BytesAFrame) {
    TDemoBuilder demo;
    demo.DemoProtocol = 4;
    demo.NetProtocol = 40;
    TSegment& segment = demo.AddSegment();
    const TBytes clientData = TBytes().F32(368).F32(-432).F32(36).Fill(40).F32(90).Fill(8, 0xAB);
    const TBytes sequenceInfo = TBytes().I32(146).I32(146).I32(0).I32(0).I32(147).I32(0).I32(15);
    const std::vector<uint8_t> block = ChannelBlock(147, 146, {7, 0, 0, 0x80, 0x3F, 0xF0, 1, 2, 3});
    constexpr int kGroups = kFrames / 4;
    for (int i = 0; i < kGroups; ++i)
        segment.At(0.01f * static_cast<float>(i), static_cast<uint32_t>(i))
            .Raw(6, clientData)
            .Raw(3, sequenceInfo)
            .GameData(block)
            .Raw(4);
    segment.Raw(8);
    const std::vector<uint8_t> bytes = demo.Build();

    TMemoryStream stream(bytes);
    THLDemoFile file(TReadMode::Inline);
    size_t frames = 0;
    size_t unplaced = 0;
    file.OnFrame = [&](THLDemoMacro& frame, bool&) {
        ++frames;
        if (auto* game = dynamic_cast<THLDemoMacroServerMessage*>(&frame))
            unplaced += game->Messages.size() == 2 && std::string(game->Messages[1]->Kind()) == "unknown";
    };
    file.MessageReader = [](THLDemoMacroServerMessage& frame, TMemoryStream& stream, THLDemoFileReadThread& thread) {
        ReadMessages(frame, stream, thread, nullptr);
    };
    const int64_t before = RecordHeapBytes();
    file.ReadStream(&stream);
    const int64_t held = RecordHeapBytes() - before;
    ASSERT_EQ(file.FailureText, "");
    ASSERT_EQ(frames, size_t{4} * kGroups);
    ASSERT_EQ(unplaced, size_t{kGroups});
    EXPECT_LE(held, static_cast<int64_t>(98 * frames + 2 * kRecordHeapBlock))
        << held / static_cast<double>(frames) << " bytes a frame";
}

} // namespace
