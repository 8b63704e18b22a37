// The record heap: frames and messages cut from shared blocks, freed on any
// thread, in any order.

#include "demo/DemoRecords.h"
#include "demo/RecordHeap.h"
#include "demo/ServerMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvalin {
namespace {

// Enough records to fill several blocks.
constexpr size_t kRecords = 60000;
const std::string kLongName = "a name too long for the string's own buffer ";

TEST(RecordHeap, RecordsMadeOnOneThreadAreFreedOnAnotherInAnyOrder) {
    std::vector<std::unique_ptr<THLDemoMacro>> frames;
    std::vector<std::unique_ptr<THLDemoServerMessage>> messages;
    std::thread maker([&] {
        for (size_t i = 0; i < kRecords; ++i) {
            auto frame = i % 3 == 0 ? std::unique_ptr<THLDemoMacro>(std::make_unique<THLDemoMacro_6>())
                                    : std::make_unique<THLDemoMacro>();
            frame->FrameNumber = static_cast<uint32_t>(i);
            frames.push_back(std::move(frame));
            auto message = std::make_unique<THLDemoServerMessage>();
            message->Name = kLongName + std::to_string(i);
            messages.push_back(std::move(message));
        }
    });
    maker.join(); // the maker's thread has ended: its last block lives on in its records
    for (size_t i = 0; i < kRecords; ++i) {
        ASSERT_EQ(frames[i]->FrameNumber, i);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(frames[i].get()) % kRecordAlign, 0u);
        ASSERT_EQ(messages[i]->Name, kLongName + std::to_string(i));
    }
    // Every second one first, then the rest from the back.
    for (size_t i = 0; i < kRecords; i += 2) {
        frames[i].reset();
        messages[i].reset();
    }
    while (!frames.empty()) {
        frames.pop_back();
        messages.pop_back();
    }
}

TEST(RecordHeap, ThreadsCutRecordsAtTheSameTime) {
    std::vector<std::vector<std::unique_ptr<THLDemoServerMessage>>> kept(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kept.size(); ++t)
        threads.emplace_back([&kept, t] {
            for (uint32_t i = 0; i < kRecords / 4; ++i) {
                kept[t].push_back(std::make_unique<THLDemoServerMessage>());
                kept[t].back()->Offset = i;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (auto& list : kept)
        for (uint32_t i = 0; i < list.size(); ++i)
            ASSERT_EQ(list[i]->Offset, i);
}

} // namespace
} // namespace orvalin

namespace orvalin {
namespace {

// A frame's message list grows in the record heap, through the largest size
// it cuts there and beyond it, and goes on another thread.
TEST(RecordHeap, MessageListsGrowPastTheRecordSizesAndGoElsewhere) {
    std::vector<std::unique_ptr<THLDemoMacroServerMessage>> frames;
    std::thread maker([&] {
        for (size_t f = 0; f < 200; ++f) {
            auto frame = std::make_unique<THLDemoMacroServerMessage>();
            const size_t count = f * f % 1500; // lists of up to 12 KB
            for (size_t i = 0; i < count; ++i) {
                frame->Messages.push_back(std::make_unique<THLDemoServerMessage>());
                frame->Messages.back()->Offset = static_cast<uint32_t>(i);
            }
            frames.push_back(std::move(frame));
        }
    });
    maker.join();
    std::thread freer([&] {
        for (size_t f = 0; f < frames.size(); ++f) {
            ASSERT_EQ(frames[f]->Messages.size(), f * f % 1500);
            for (size_t i = 0; i < frames[f]->Messages.size(); ++i)
                ASSERT_EQ(frames[f]->Messages[i]->Offset, i);
            frames[f].reset();
        }
    });
    freer.join();
}

#if defined(__SANITIZE_ADDRESS__)
#define ORVALIN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVALIN_TEST_ASAN 1
#endif
#endif

// The sanitizers check the record heap itself, not a plain heap in its place:
// records are cut one after the other from one block, and under the address
// sanitizer the bytes past a record and a released record are out of bounds.
TEST(RecordHeap, RecordsAreCutFromBlocksThatTheAddressSanitizerGuards) {
    const auto block = [](const void* record) {
        return reinterpret_cast<uintptr_t>(record) & ~(uintptr_t{kRecordHeapBlock} - 1);
    };
    std::thread cutter([&] { // a thread of its own: a fresh block
        void* first = AllocateRecord(20);
        void* second = AllocateRecord(20);
        EXPECT_EQ(block(first), block(second));
        EXPECT_EQ(static_cast<char*>(second) - static_cast<char*>(first), 24); // 8-byte aligned: 4 bytes of padding
        ReleaseRecord(second, 20);
        ReleaseRecord(first, 20);
    });
    cutter.join();
#ifdef ORVALIN_TEST_ASAN
    auto* kept = static_cast<volatile char*>(AllocateRecord(20));
    auto* released = static_cast<volatile char*>(AllocateRecord(20));
    kept[19] = 1;
    EXPECT_DEATH(kept[20] = 1, "use-after-poison|unknown-crash");
    ReleaseRecord(const_cast<char*>(released), 20);
    EXPECT_DEATH(released[0] = 1, "use-after-poison|unknown-crash");
    ReleaseRecord(const_cast<char*>(kept), 20);
#endif
}

} // namespace
} // namespace orvalin
