// Threaded, the events of consecutive frames are handed over in batches while
// the reading runs ahead. Handlers must not see the difference: the same
// events in the same order, each with the position, entry, frame index and
// listed frames that a reading raising them one at a time would show, and a
// stop, a failure or a throwing handler taking effect at the same event.
#include "demo/DemoFile.h"
#include "game/MessageDecoding.h"
#include "HostileSupport.h"
#include "SharedDemos.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace orvalin;

namespace {

const std::string kDemos = ORVALIN_SHARED_DEMOS;

struct TRun {
    TReadMode Mode = TReadMode::Inline;
    size_t EventBatch = 0;   // 0: the demo file's own
    size_t StopAt = 0;       // the how-manyth logged event stops the reading (0: none)
    size_t ThrowAt = 0;      // the how-manyth logged event throws (0: none)
};

struct TOutcome {
    std::vector<std::string> Events;
    std::vector<size_t> FramesPerEntry;
    int64_t Position = 0;
    std::string Failure;
};

// Reads a file and logs every event with what its handler can see.
TOutcome Read(const std::string& file, const TRun& run) {
    TOutcome outcome;
    THLDemoFile demo(run.Mode);
    if (run.EventBatch)
        demo.EventBatch = run.EventBatch;
    InstallMessageDecoding(demo);
    auto log = [&](const std::string& what, bool& stop) {
        std::ostringstream line;
        const THLDemoFileReadThread& thread = *demo.Thread;
        line << what << " @" << demo.Position.load() << " entry " << thread.EntryIndex;
        if (thread.EntryIndex >= 0 && static_cast<size_t>(thread.EntryIndex) < demo.Entries.size())
            line << " listed " << demo.Entries[thread.EntryIndex]->Frames.size();
        outcome.Events.push_back(line.str());
        if (outcome.Events.size() == run.StopAt)
            stop = true;
        if (outcome.Events.size() == run.ThrowAt)
            throw std::runtime_error("handler gave up");
    };
    auto message = [&](const char* kind, THLDemoServerMessage& m, bool& stop) {
        log(std::string(kind) + " " + m.Name + " at " + std::to_string(m.Offset) + " current " +
                (demo.Thread->CurrentMessage == &m ? "same" : "other"),
            stop);
    };
    demo.OnServerInfo = [&](THLDemoServerMessage& m, bool& stop) { message("info", m, stop); };
    demo.OnUpdateUserInfo = [&](THLDemoServerMessage& m, bool& stop) { message("user", m, stop); };
    demo.OnServerMessage = [&](THLDemoServerMessage& m, bool& stop) { message("msg", m, stop); };
    demo.OnGameMessage = [&](THLDemoServerMessage& m, float time, bool& stop) {
        message(("game " + std::to_string(time)).c_str(), m, stop);
    };
    demo.OnFrame = [&](THLDemoMacro& frame, bool& stop) {
        const auto& frames = demo.Entries[demo.Thread->EntryIndex]->Frames;
        const bool isLast = !frames.empty() && frames.back().get() == &frame &&
                            static_cast<size_t>(demo.Thread->FrameIndex) + 1 == frames.size();
        log("frame " + std::to_string(frame.FileOffset) + (isLast ? " last" : " NOT LAST"), stop);
    };
    demo.OnReadFinish = [&] { outcome.Events.push_back("finish @" + std::to_string(demo.Position.load())); };
    demo.Open(file);
    demo.Thread->WaitFor();
    for (const auto& entry : demo.Entries)
        outcome.FramesPerEntry.push_back(entry->Frames.size());
    outcome.Position = demo.Position.load();
    outcome.Failure = demo.FailureText;
    return outcome;
}

void ExpectSame(const TOutcome& expected, const TOutcome& actual) {
    EXPECT_EQ(expected.Failure, actual.Failure);
    EXPECT_EQ(expected.FramesPerEntry, actual.FramesPerEntry);
    EXPECT_EQ(expected.Position, actual.Position);
    ASSERT_EQ(expected.Events.size(), actual.Events.size());
    for (size_t i = 0; i < expected.Events.size(); ++i)
        ASSERT_EQ(expected.Events[i], actual.Events[i]) << "event " << i;
}

bool HaveDemos() { return std::filesystem::exists(kDemos + "/cstrike-de_dust2-name-change.dem"); }

class EventBatches : public ::testing::TestWithParam<size_t> {};

TEST_P(EventBatches, ShowHandlersWhatAReadingOfOneEventAtATimeShows) {
    if (!HaveDemos())
        GTEST_SKIP() << "shared demos not present";
    for (const std::string& file : test::SharedDemoFiles()) {
        SCOPED_TRACE(file);
        ExpectSame(Read(file, {TReadMode::Inline}), Read(file, {TReadMode::Threaded, GetParam()}));
    }
}

TEST_P(EventBatches, AStopOrAThrowingHandlerEndsTheReadingAtTheSameEvent) {
    if (!HaveDemos())
        GTEST_SKIP() << "shared demos not present";
    const std::string file = kDemos + "/cstrike-de_dust2-name-change.dem";
    const size_t total = Read(file, {TReadMode::Inline}).Events.size();
    ASSERT_GT(total, 1500u);
    for (size_t at : {size_t{5}, size_t{6}, size_t{37}, size_t{300}, size_t{1001}, total - 3}) {
        SCOPED_TRACE("event " + std::to_string(at));
        ExpectSame(Read(file, {TReadMode::Inline, 0, at}), Read(file, {TReadMode::Threaded, GetParam(), at}));
        ExpectSame(Read(file, {TReadMode::Inline, 0, 0, at}),
                   Read(file, {TReadMode::Threaded, GetParam(), 0, at}));
    }
}

TEST_P(EventBatches, AFailureComesAfterTheEventsOfEverythingReadBeforeIt) {
    if (!HaveDemos())
        GTEST_SKIP() << "shared demos not present";
    // A block in the middle of the recording claims more bytes than the file has.
    const std::string whole = kDemos + "/cstrike-de_dust2-name-change.dem";
    std::vector<uint32_t> blocks;
    {
        THLDemoFile demo(TReadMode::Inline);
        demo.OnFrame = [&](THLDemoMacro& frame, bool&) {
            if (auto* data = dynamic_cast<THLDemoMacroServerMessage*>(&frame))
                blocks.push_back(data->BlockOffset);
        };
        demo.Open(whole);
    }
    ASSERT_GT(blocks.size(), 100u);
    hostile::TTempFolder folder;
    const std::string broken = folder.File("broken.dem");
    std::filesystem::copy_file(whole, broken);
    {
        std::fstream out(broken, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(blocks[blocks.size() / 2] - 4);
        out.write("\xff\xff\xff\x7f", 4);
    }
    const TOutcome expected = Read(broken, {TReadMode::Inline});
    EXPECT_NE(expected.Failure.find("runs past the end"), std::string::npos) << expected.Failure;
    EXPECT_GT(expected.Events.size(), 500u);
    ExpectSame(expected, Read(broken, {TReadMode::Threaded, GetParam()}));
    // Stopped or failed by a handler just before it: the reading never got there.
    const size_t before = expected.Events.size() - 3;
    ExpectSame(Read(broken, {TReadMode::Inline, 0, before}), Read(broken, {TReadMode::Threaded, GetParam(), before}));
    ExpectSame(Read(broken, {TReadMode::Inline, 0, 0, before}),
               Read(broken, {TReadMode::Threaded, GetParam(), 0, before}));
}

// A file's bytes, telling other threads where the last read ended.
class TWatchedStream final : public TStream {
public:
    explicit TWatchedStream(std::vector<uint8_t> bytes) : Bytes(std::move(bytes)) {}
    int64_t Read(void* buffer, int64_t count) override {
        const int64_t n = Bytes.Read(buffer, count);
        ReadTo.store(Bytes.Position());
        return n;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override { return Bytes.Seek(offset, origin); }
    int64_t Position() const override { return Bytes.Position(); }
    int64_t Size() const override { return Bytes.Size(); }
    std::atomic<int64_t> ReadTo{0}; // where the last read ended

private:
    TMemoryStream Bytes;
};

TEST(EventBatchesAhead, TheReadingReadsOnWhileTheOwnerRunsABatch) {
    if (!HaveDemos())
        GTEST_SKIP() << "shared demos not present";
    const std::string file = kDemos + "/cstrike-de_dust2-name-change.dem";
    std::vector<uint32_t> offsets; // of the frames, in the order they are read
    {
        THLDemoFile counting(TReadMode::Inline);
        counting.OnFrame = [&](THLDemoMacro& frame, bool&) { offsets.push_back(frame.FileOffset); };
        counting.Open(file);
    }
    ASSERT_GT(offsets.size(), 3u);
    std::ifstream in(file, std::ios::binary);
    TWatchedStream stream(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    THLDemoFile demo(TReadMode::Threaded);
    demo.EventBatch = 2; // the first two frames are the first batch
    InstallMessageDecoding(demo);
    size_t frames = 0;
    bool readOn = false;
    demo.OnFrame = [&](THLDemoMacro&, bool&) {
        if (frames++ > 0)
            return;
        // The first frame's handler holds its batch: the reading goes on to the
        // third frame all the same.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!readOn && std::chrono::steady_clock::now() < giveUp) {
            readOn = stream.ReadTo.load() > offsets[2];
            std::this_thread::yield();
        }
    };
    demo.ReadStream(&stream);
    demo.Thread->WaitFor();
    EXPECT_TRUE(readOn);
    EXPECT_TRUE(demo.Completed);
    EXPECT_EQ(demo.FailureText, "");
    EXPECT_EQ(frames, offsets.size());
}

INSTANTIATE_TEST_SUITE_P(Sizes, EventBatches, ::testing::Values(size_t{0}, size_t{1}, size_t{3}, size_t{64}),
                         [](const auto& info) {
                             return info.param ? "Batch" + std::to_string(info.param) : std::string("Default");
                         });

} // namespace
