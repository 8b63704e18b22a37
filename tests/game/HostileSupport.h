#pragma once
// Shared by the hostile_*_test programs of this folder: demos with every
// event in them, a temporary folder, the owner loop of a threaded reading and
// the wait for reading threads that were let go.

#include "demo/DemoFile.h"
#include "demo/DemoReader.h"
#include "demobuilder/DemoBuilder.h"
#include "platform/HandOver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace orvalin::hostile {

using namespace demobuilder;

// A game-data block with a serverinfo, a userinfo update, a newusermsg and
// the user message it announces (SayText), a print and a nop.
inline std::vector<uint8_t> EventfulBlock(std::string_view map) {
    TBytes block;
    block.U8(11).U32(48).U32(1).U32(0).Fill(16, 7).U8(8).U8(0).U8(1).String("valve").String("Host")
        .String(std::string("maps/") + std::string(map) + ".bsp").String("").U8(0);
    block.U8(13).U8(0).U32(5).String("\\name\\Ann\\model\\gign").Fill(16, 1);
    block.U8(39).U8(100).U8(255).Chars("SayText", 16);
    block.U8(100).U8(5).U8(1).String("hi!");
    block.U8(8).String("printed");
    block.U8(1);
    return block.Bytes();
}

// Two segments with every event of a reading in them: one of each message
// event per block, frames of three types, and (badMagic) a read error.
inline TDemoBuilder EventfulDemo(std::string map, bool badMagic) {
    TDemoBuilder demo = SimpleDemo({EventfulBlock(map)}, {EventfulBlock(map), EventfulBlock(map)});
    demo.MapName = std::move(map);
    if (badMagic)
        demo.Magic = "HLDEMX";
    demo.Segments.back().Frames.insert(demo.Segments.back().Frames.begin(),
                                       TFrameSpec{3, 0.05f, 1, false, std::vector<uint8_t>(64, 'c')});
    return demo;
}

// A folder of this test program, removed with its content.
class TTempFolder {
public:
    TTempFolder() {
        Path = std::filesystem::temp_directory_path() /
               ("orvalin-hostile-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter()));
        std::filesystem::create_directories(Path);
    }
    ~TTempFolder() {
        std::error_code error;
        std::filesystem::remove_all(Path, error);
    }
    std::string File(const std::string& name) const { return (Path / name).string(); }

private:
    static int& Counter() {
        static int counter = 0;
        return counter;
    }
    std::filesystem::path Path;
};

inline size_t ThreadCount() {
    // The first thread of a process may bring a helper of its own (the thread
    // sanitizer's background thread): start one before anything is counted.
    static const bool warmedUp = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)warmedUp;
    size_t count = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

// Waits until at most count threads run: readings that were let go unwind on
// their own. False after the timeout.
inline bool AwaitThreadCount(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (ThreadCount() > count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The owner thread's event loop: runs hand-overs while keepGoing() holds.
// Calls between(n) after the n-th hand-over. False when the loop was still
// waiting at the deadline (a deadlock).
template <class TKeepGoing, class TBetween>
bool Serve(TKeepGoing keepGoing, TBetween between,
           std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto queue = CurrentHandOverQueue();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    size_t handOvers = 0;
    while (keepGoing()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        const uint32_t seen = queue->Signal.load(std::memory_order_acquire);
        // One hand-over at a time (the event loop's ProcessPendingHandOvers
        // may serve a whole run of them), so that between() sees each.
        const size_t ran = queue->RunPending();
        for (size_t i = 0; i < ran; ++i)
            between(++handOvers);
        if (ran == 0 && keepGoing()) {
            // Bounded, so that the deadline is seen even when nothing arrives.
            if (queue->Signal.load(std::memory_order_acquire) == seen)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    return true;
}

} // namespace orvalin::hostile
