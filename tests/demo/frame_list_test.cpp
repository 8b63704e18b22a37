// The frame list: 4-byte references into the record heap's blocks, which
// must give back every frame, whichever block and thread it was cut from.

#include "demo/DemoRecords.h"
#include "demo/FrameList.h"
#include "demo/RecordHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace orvalin {
namespace {

// Frames of several sizes, numbered, over more than one block of the heap.
std::unique_ptr<THLDemoMacro> Frame(uint32_t number) {
    std::unique_ptr<THLDemoMacro> frame;
    switch (number % 3) {
    case 0: frame = std::make_unique<THLDemoMacro>(); break;
    case 1: frame = std::make_unique<THLDemoMacro_6>(); break;
    default: frame = std::make_unique<THLDemoMacroServerMessage>(); break;
    }
    frame->FrameNumber = number;
    return frame;
}

TEST(FrameList, GivesBackEveryFrameOfTheBlocksOfTwoThreadsInTheOrderPushed) {
    constexpr uint32_t kFrames = 150000; // about 8 MiB of frames: blocks of both threads
    std::vector<std::unique_ptr<THLDemoMacro>> other(kFrames / 2);
    std::thread maker([&] {
        for (uint32_t i = 0; i < kFrames / 2; ++i)
            other[i] = Frame(2 * i + 1);
    });
    maker.join();
    const int64_t before = RecordHeapBytes();
    TFrameList list;
    std::vector<const THLDemoMacro*> pushed;
    for (uint32_t i = 0; i < kFrames; ++i) {
        std::unique_ptr<THLDemoMacro> frame = i % 2 ? std::move(other[i / 2]) : Frame(i);
        pushed.push_back(frame.get());
        list.push_back(std::move(frame));
    }
    ASSERT_EQ(list.size(), kFrames);
    for (uint32_t i = 0; i < kFrames; ++i) {
        ASSERT_EQ(list[i].get(), pushed[i]) << i;
        ASSERT_EQ(list[i]->FrameNumber, i);
    }
    EXPECT_EQ(list.front()->FrameNumber, 0u);
    EXPECT_EQ(list.back()->FrameNumber, kFrames - 1);
    uint32_t walked = 0;
    for (const auto& frame : list)
        ASSERT_EQ(frame->FrameNumber, walked++);
    EXPECT_EQ(walked, kFrames);

    TFrameList moved = std::move(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(moved[kFrames / 2]->FrameNumber, kFrames / 2);
    moved.clear(); // every frame freed: the blocks of both threads go back
    EXPECT_TRUE(moved.empty());
    EXPECT_LT(RecordHeapBytes(), before);
    moved.push_back(Frame(7)); // a cleared list is used again
    EXPECT_EQ(moved.back()->FrameNumber, 7u);
}

} // namespace
} // namespace orvalin
