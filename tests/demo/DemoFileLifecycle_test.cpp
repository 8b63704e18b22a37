// Open, the stop sequence and the destructor: what happens to a reading in
// progress, in threaded and inline mode, including calls made from inside
// the reading's own handlers.
#include "EventLog.h"
#include "demobuilder/DemoBuilder.h"
#include "platform/HandOver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace orvalin;
using namespace orvalin::testing;
using namespace orvalin::demobuilder;

namespace {

// Each test of this fixture runs once per read mode, Threaded and Inline, through the
// instantiation at the end of the file.
class Lifecycle : public ::testing::TestWithParam<TReadMode> {
protected:
    void SetUp() override {
        // The folder name carries the process id, so test processes running at the same time do
        // not share files.
        Folder = std::filesystem::temp_directory_path() /
                 ("orvalin-lifecycle-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Folder);
        // Each Frame2 frame takes 9 bytes, so First's segment is 27 bytes at offset 544 and its
        // directory sits at 571; Second's is 18 bytes, with its directory at 562. The expected log
        // lines below show these numbers.
        First = Write("first.dem", 3, "first");
        Second = Write("second.dem", 2, "second");
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    std::string Write(const std::string& name, int frames, const std::string& map) {
        TDemoBuilder demo;
        demo.MapName = map;
        TSegment& s = demo.AddSegment();
        for (int i = 0; i < frames; ++i)
            s.Frame2();
        const std::string path = (Folder / name).string();
        EXPECT_TRUE(demo.WriteFile(path));
        return path;
    }

    // Waits until every reading (including ones started by handlers) has ended.
    static void AwaitAll(THLDemoFile& demo) {
        // One WaitFor returns when one reading's thread ends; a handler may already have started
        // another reading, so the loop repeats until Reading is false.
        while (demo.Reading())
            demo.Thread->WaitFor();
    }

    std::filesystem::path Folder;
    std::string First, Second;
};

TEST_P(Lifecycle, AFileThatCannotBeOpenedChangesNothing) {
    THLDemoFile demo(GetParam());
    TEventLog log;
    log.Attach(demo);
    demo.Open(First);
    AwaitAll(demo);
    // The log is cleared so that only events caused by the failing Open are checked.
    log.Lines.clear();
    const std::string missing = (Folder / "missing.dem").string();
    try {
        demo.Open(missing);
        FAIL() << "no error";
    } catch (const EDemoOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
    }
    // A failed Open fires no handler, keeps the previous FileName and leaves no stream open.
    EXPECT_TRUE(log.Lines.empty());
    EXPECT_EQ(demo.FileName, First);
    EXPECT_EQ(demo.Stream, nullptr);
    // Still usable.
    demo.Open(Second);
    AwaitAll(demo);
    // Two ReadFinish lines come from one complete reading of Second; in these tests a reading that
    // runs to its end logs ReadFinish twice, one that is stopped or fails logs it once.
    EXPECT_EQ(log.Count("ReadFinish"), 2u);
    EXPECT_EQ(demo.FileName, Second);
}

TEST_P(Lifecycle, OpenFromAHandlerEndsTheReadingThenStartsTheNewOne) {
    THLDemoFile demo(GetParam());
    TEventLog log;
    log.Attach(demo);
    bool opened = false;
    // This replaces the log's frame handler, so frame lines are logged here by hand.
    demo.OnFrame = [&](THLDemoMacro& frame, bool&) {
        log.Lines.push_back("Frame @" + std::to_string(frame.FileOffset));
        if (!opened) {
            opened = true;
            // Open from inside OnFrame stops the first reading after its first frame (one
            // ReadFinish), then reads Second in full (two ReadFinish).
            demo.Open(Second);
        }
    };
    demo.Open(First);
    AwaitAll(demo);
    const std::vector<std::string> expected{
        "ReadStart", "Header HLDEMO 5 48 first valve 571", "DirectoryEntry Playback 544 27",
        "Frame @544", "ReadFinish", // the first reading, stopped by Open
        "ReadStart", "Header HLDEMO 5 48 second valve 562", "DirectoryEntry Playback 544 18",
        "Frame @544", "Frame @553", "ReadFinish", "ReadFinish"};
    EXPECT_EQ(log.Lines, expected);
    EXPECT_EQ(demo.FileName, Second);
    EXPECT_EQ(demo.Stream, nullptr);
}

TEST_P(Lifecycle, OpenFromOnReadFinishStartsTheNextReading) {
    THLDemoFile demo(GetParam());
    TEventLog log;
    log.Attach(demo);
    int finishes = 0;
    // This replaces the log's finish handler; the second finish is the end of First's complete
    // reading, and Open there starts Second. Two readings give two ReadStart and four ReadFinish.
    demo.OnReadFinish = [&] {
        log.Lines.push_back("ReadFinish");
        if (++finishes == 2)
            demo.Open(Second);
    };
    demo.Open(First);
    AwaitAll(demo);
    EXPECT_EQ(log.Count("ReadStart"), 2u);
    EXPECT_EQ(log.Count("ReadFinish"), 4u);
    EXPECT_EQ(log.Lines.back(), "ReadFinish");
    // Entries now hold only Second's one segment and its two frames.
    EXPECT_EQ(demo.Entries.size(), 1u);
    EXPECT_EQ(demo.Entries[0]->Frames.size(), 2u);
}

TEST_P(Lifecycle, ObjectsOfAReadingStayValidUntilTheNextOneHasStarted) {
    THLDemoFile demo(GetParam());
    demo.Open(First);
    AwaitAll(demo);
    ASSERT_EQ(demo.Entries.size(), 1u);
    // The pointer into the first reading's frames is kept past its end and read in the second
    // reading's OnReadStart, so those objects must not be freed before then.
    THLDemoMacro* kept = demo.Entries[0]->Frames[0].get();
    std::string seen;
    demo.OnReadStart = [&](bool&) { seen = kept->Name(); };
    demo.Open(Second);
    AwaitAll(demo);
    EXPECT_EQ(seen, "2:n/a");
}

TEST_P(Lifecycle, StopReadingClosesTheFile) {
    THLDemoFile demo(GetParam());
    bool stopped = false;
    demo.OnFrame = [&](THLDemoMacro&, bool&) {
        if (!stopped) {
            stopped = true;
            // No further frame is delivered after StopReading, so the segment holds exactly one
            // frame.
            demo.StopReading(); // from a handler: the reading closes the file when it ends
        }
    };
    demo.Open(First);
    AwaitAll(demo);
    EXPECT_EQ(demo.Entries[0]->Frames.size(), 1u);
    EXPECT_EQ(demo.Stream, nullptr);
    // StopReading with no reading in progress has no effect.
    demo.StopReading();
    EXPECT_FALSE(demo.Reading());
}

TEST_P(Lifecycle, DestroyingTheDemoFileFromAHandlerEndsTheReading) {
    for (const char* at : {"Frame", "ReadFinish", "ReadStart"}) {
        auto demo = std::make_unique<THLDemoFile>(GetParam());
        std::vector<std::string> lines;
        // Each handler gets its own copy of this lambda, which holds only references to locals of
        // the loop body, so demo.reset can destroy the handler that is running.
        auto destroy = [&demo, &lines](const std::string& line) {
            lines.push_back(line);
            demo.reset(); // nothing of the handler's captures is used after this
        };
        const std::string name = at;
        if (name == "Frame")
            demo->OnFrame = [destroy](THLDemoMacro&, bool&) { destroy("Frame"); };
        if (name == "ReadFinish")
            demo->OnReadFinish = [destroy] { destroy("ReadFinish"); };
        if (name == "ReadStart")
            demo->OnReadStart = [destroy](bool&) { destroy("ReadStart"); };
        demo->Open(First);
        // Threaded: run hand-overs until the handler has destroyed the object.
        for (int i = 0; demo && i < 100000; ++i)
            if (ProcessPendingHandOvers() == 0)
                std::this_thread::yield();
        // The object must be gone and exactly one handler line logged: nothing runs after the
        // handler that destroyed it. The 100000-pass bound keeps a failing run from hanging.
        EXPECT_EQ(demo, nullptr) << at;
        EXPECT_EQ(lines, std::vector<std::string>{name});
    }
}

TEST(DemoFileLifetime, DestroyingANeverStartedDemoFileReturnsAtOnce) {
    for (TReadMode mode : {TReadMode::Threaded, TReadMode::Inline}) {
        THLDemoFile demo(mode);
        EXPECT_FALSE(demo.Reading());
        // No thread was ever started, so the destructor has nothing to stop or await.
        EXPECT_FALSE(demo.Thread->Started());
    }
}

TEST(DemoFileLifetime, DestroyingDuringAThreadedReadingStopsAndAwaitsIt) {
    TDemoBuilder builder;
    TSegment& s = builder.AddSegment();
    // 20000 frames make a reading long enough to still be running when the object is destroyed 1
    // ms later.
    for (int i = 0; i < 20000; ++i)
        s.Frame2();
    TMemoryStream stream(builder.Build());
    std::atomic<int> frames{0};
    int finishes = 0;
    {
        THLDemoFile demo(TReadMode::Threaded);
        demo.OnFrame = [&](THLDemoMacro&, bool&) { ++frames; };
        demo.OnReadFinish = [&] { ++finishes; };
        demo.ReadStream(&stream);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The end-of-thread handling ran during the wait (OnReadFinish once, as
    // the reading was stopped), and no frame arrived afterwards.
    EXPECT_EQ(finishes, 1);
    // The frame count is taken after destruction and again 5 ms later; if they are equal, no frame
    // came after the destructor returned. A count below 20000 shows the reading was cut short.
    const int after = frames.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(frames.load(), after);
    EXPECT_LT(after, 20000);
}

TEST(DemoFileLifetime, OpenDuringAThreadedReadingDeliversTheOldEndFirst) {
    TDemoBuilder builder;
    TSegment& s = builder.AddSegment();
    for (int i = 0; i < 5000; ++i)
        s.Frame2();
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("orvalin-open-during-" + std::to_string(::getpid()) + ".dem"))
                                 .string();
    ASSERT_TRUE(builder.WriteFile(path));
    THLDemoFile demo(TReadMode::Threaded);
    TEventLog log;
    // Frame lines are left out, so the log holds only the reading-level events counted below.
    log.Frames = false;
    log.Attach(demo);
    demo.Open(path);
    // The second Open must stop and await the first reading, so its end comes before the second
    // ReadStart.
    demo.Open(path); // the first reading is stopped and awaited
    while (demo.Reading())
        demo.Thread->WaitFor();
    std::filesystem::remove(path);
    ASSERT_EQ(log.Count("ReadStart"), 2u);
    const auto second = std::find(log.Lines.begin() + 1, log.Lines.end(), "ReadStart");
    // One ReadFinish comes before the second start (the stopped reading) and two after it (the
    // full reading).
    EXPECT_EQ(std::count(log.Lines.begin(), second, "ReadFinish"), 1);
    EXPECT_EQ(std::count(second, log.Lines.end(), "ReadFinish"), 2);
}

// A GUI loop: no wait, hand-overs run when the wakeup hook says they are there.
// The loop sleeps until the hook wakes it, as a window's loop does: every
// hand-over must either wake it or be served while it serves the others.
TEST(DemoFileLifetime, AnEventLoopDrivenByTheWakeupHookSeesTheSameEvents) {
    TDemoBuilder builder;
    TSegment& segment = builder.AddSegment();
    for (int i = 0; i < 200; ++i)
        segment.Frame2().GameData({1, 2, 3}).Frame7(1, 2);
    // Index 0 holds the Threaded log and index 1 the Inline log, chosen by mode == Inline.
    std::vector<std::string> streams[2];
    for (TReadMode mode : {TReadMode::Threaded, TReadMode::Inline}) {
        std::mutex lock;
        std::condition_variable woken;
        int wakeups = 0;
        // The hook may be called from the reading thread, so it counts and signals under the same
        // mutex the loop waits on.
        SetHandOverWakeup([&] {
            std::lock_guard guard(lock);
            ++wakeups;
            woken.notify_one();
        });
        THLDemoFile demo(mode);
        TEventLog log;
        log.Attach(demo);
        TMemoryStream stream(builder.Build());
        demo.ReadStream(&stream);
        int served = 0;
        bool lost = false;
        // Served only when woken. The thread's own end wakes nobody (it hands
        // nothing over), so the loop looks at Reading between short waits.
        auto lastWoken = std::chrono::steady_clock::now();
        while (demo.Reading() && !lost) {
            bool woke = false;
            {
                std::unique_lock guard(lock);
                // This waits at most 1 ms for a wakeup not yet served; served then takes the
                // current count, so several wakeups that arrive together are served by one pass.
                woke = woken.wait_for(guard, std::chrono::milliseconds(1), [&] { return wakeups > served; });
                served = wakeups;
            }
            if (woke) {
                ProcessPendingHandOvers();
                lastWoken = std::chrono::steady_clock::now();
            } else {
                // Ten seconds without a wakeup while the reading is still going counts as a lost
                // hand-over and ends the loop.
                lost = std::chrono::steady_clock::now() - lastWoken > std::chrono::seconds(10);
            }
        }
        // The hook is cleared before the locals it captures go out of scope.
        SetHandOverWakeup(nullptr);
        EXPECT_FALSE(lost) << "a hand-over neither woke the loop nor was served";
        // Threaded mode hands events over to this thread, so there is at least one wakeup; Inline
        // mode calls handlers directly and never uses the hook.
        if (mode == TReadMode::Threaded)
            EXPECT_GE(wakeups, 1);
        else
            EXPECT_EQ(wakeups, 0);
        streams[mode == TReadMode::Inline] = log.Lines;
    }
    EXPECT_EQ(streams[0], streams[1]);
    // The five lines are ReadStart, Header, DirectoryEntry and two ReadFinish; each group of
    // Frame2, GameData and Frame7 adds one frame line each.
    EXPECT_EQ(streams[0].size(), 5u + 3 * 200); // five around the reading, three per group
}

INSTANTIATE_TEST_SUITE_P(Modes, Lifecycle, ::testing::Values(TReadMode::Threaded, TReadMode::Inline),
                         [](const auto& info) {
                             // Test names get Inline or Threaded as their suffix.
                             return info.param == TReadMode::Inline ? "Inline" : "Threaded";
                         });

} // namespace
