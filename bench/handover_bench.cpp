// The cost of handing a call to the owner thread and back: one round trip per
// event raised, so an attached OnFrame pays it for every frame.
#include "demo/DemoFile.h"
#include "demobuilder/DemoBuilder.h"
#include "platform/Thread.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

using namespace orvalin;

namespace {

// Drives the benchmark loop on the worker: each iteration is one hand-over
// that the owner (waiting in WaitFor) runs.
class TRoundTrips : public TThread {
public:
    TRoundTrips(benchmark::State& state, TThreadMode mode) : TThread(mode), State(state) {}
    ~TRoundTrips() override {
        Terminate();
        WaitFor();
    }
    int64_t Calls = 0;

protected:
    void Execute() override {
        for (auto _ : State)
            Synchronize([this] { benchmark::DoNotOptimize(++Calls); });
    }

private:
    benchmark::State& State;
};

void BM_HandOverRoundTrip(benchmark::State& state) {
    TRoundTrips worker(state, TThreadMode::Threaded);
    worker.Start();
    worker.WaitFor();
    state.SetItemsProcessed(worker.Calls);
}
BENCHMARK(BM_HandOverRoundTrip)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

// The same with the owner serving from its event loop, as the window does: it
// watches the worker's hand-over directly while calls keep coming.
void BM_HandOverServedRoundTrip(benchmark::State& state) {
    TRoundTrips worker(state, TThreadMode::Threaded);
    worker.Start();
    while (!worker.Finished())
        ProcessPendingHandOvers();
    worker.WaitFor();
    state.SetItemsProcessed(worker.Calls);
}
BENCHMARK(BM_HandOverServedRoundTrip)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

// The machine's floor: two threads passing a counter back and forth through
// two cache lines, spinning. No hand-over can be cheaper than this.
void BM_BareSpinPingPong(benchmark::State& state) {
    struct alignas(64) TLine {
        std::atomic<uint64_t> Value{0};
    };
    TLine ping;
    TLine pong;
    std::atomic<bool> stop{false};
    std::thread peer([&] {
        uint64_t seen = 0;
        while (!stop.load(std::memory_order_relaxed)) {
            const uint64_t value = ping.Value.load(std::memory_order_acquire);
            if (value != seen) {
                seen = value;
                pong.Value.store(value, std::memory_order_release);
            }
        }
    });
    uint64_t round = 0;
    for (auto _ : state) {
        ping.Value.store(++round, std::memory_order_release);
        while (pong.Value.load(std::memory_order_acquire) != round) {
        }
    }
    stop.store(true);
    peer.join();
    state.SetItemsProcessed(static_cast<int64_t>(round));
}
BENCHMARK(BM_BareSpinPingPong)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

void BM_HandOverInline(benchmark::State& state) {
    TRoundTrips worker(state, TThreadMode::Inline);
    worker.Start();
    state.SetItemsProcessed(worker.Calls);
}
BENCHMARK(BM_HandOverInline)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

// A whole reading with OnFrame attached: threaded mode pays a round trip per
// frame, inline mode a direct call.
void BM_ReadFramesWithOnFrame(benchmark::State& state) {
    demobuilder::TDemoBuilder demo;
    demobuilder::TSegment& segment = demo.AddSegment();
    for (int i = 0; i < 20000; ++i)
        segment.Frame2().Frame7(1, 2).GameData({1, 2, 3, 4});
    TMemoryStream stream(demo.Build());
    const auto mode = state.range(0) == 0 ? TReadMode::Threaded : TReadMode::Inline;
    int64_t frames = 0;
    for (auto _ : state) {
        THLDemoFile file(mode);
        file.OnFrame = [&](THLDemoMacro&, bool&) { ++frames; };
        file.ReadStream(&stream);
        file.Thread->WaitFor();
    }
    state.SetItemsProcessed(frames);
    state.SetLabel(mode == TReadMode::Threaded ? "threaded" : "inline");
}
BENCHMARK(BM_ReadFramesWithOnFrame)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
