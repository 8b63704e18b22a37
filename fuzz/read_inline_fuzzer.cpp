// Arbitrary bytes as a demo file, read inline with every event attached and
// the details presenter behind the events. The input's last byte chooses:
//   bits 0-1  0: through the presenter's own demo file (the window's road);
//             1: brief decoding, file stream; 2: full decoding, file stream;
//             3: full decoding, memory stream
//   bit 4     through the presenter: its "Decode all messages" preference
//   bit 2     the preference "Do not read complete demo data"
//   bit 3     an OnReadError handler that lets the reading go on
// A demo file keeps its last byte, so recordings work as seeds unchanged.
//
// Besides the sanitizers, every input must keep its allocations in bounds:
// no single block beyond kSingleFactor x the input's size (plus slack) and no
// more live memory than kTotalFactor x that size (plus slack).

#include "FuzzSupport.h"

#include "app/details/DemoDetailsPresenter.h"
#include "app/folder/DemoList.h"
#include "app/reading/ReadProgress.h"

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

using namespace orvalin;
using namespace orvalin::fuzz;

namespace {

constexpr size_t kSingleFactor = 4;
constexpr size_t kSingleSlack = 1 << 20;
constexpr size_t kTotalFactor = 256;
constexpr size_t kTotalSlack = 16 << 20;

std::atomic<int64_t> gLive{0};
std::atomic<int64_t> gPeak{0};
std::atomic<size_t> gLargest{0};
std::atomic<bool> gTracking{false};

void MallocHook(const volatile void* /*ptr*/, size_t size) {
    if (!gTracking.load(std::memory_order_relaxed))
        return;
    const int64_t live = gLive.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed) +
                         static_cast<int64_t>(size);
    if (live > gPeak.load(std::memory_order_relaxed))
        gPeak.store(live, std::memory_order_relaxed);
    if (size > gLargest.load(std::memory_order_relaxed))
        gLargest.store(size, std::memory_order_relaxed);
}

void FreeHook(const volatile void* ptr) {
    if (!gTracking.load(std::memory_order_relaxed) || !ptr)
        return;
    gLive.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(ptr))),
                    std::memory_order_relaxed);
}

struct TMode {
    unsigned Route;
    bool Partial;
    bool GoOnAfterErrors;
    bool DecodeAll;
};

void ExerciseViews(TDemoDetailsPresenter& presenter, TDetailsViewModel& model) {
    for (size_t i = 0; i < model.FilterEntries.size(); ++i)
        presenter.cbGmsgListChange(i);
    for (size_t i = 0; i < model.Players.size(); ++i)
        presenter.lwSlotsChange(i, TItemChange::State, true);
    presenter.cbGmsgListChange(0);
}

void ThroughPresenter(const std::string& path, size_t size, const TMode& mode) {
    TDetailsViewModel model;
    TDemoDetailsPresenter presenter(model, TReadMode::Inline);
    presenter.NotCompleteDemoRead = mode.Partial;
    presenter.Decoding = mode.DecodeAll ? TDecodingMode::Full : TDecodingMode::Plain;
    TDemoFileEntry entry;
    entry.Name = "input.dem";
    entry.Path = path;
    entry.Size = static_cast<int64_t>(size);
    const TDemoListRow row = MakeDemoListRow(entry, ",");
    presenter.SetSelectedRow(TSelectedDemoRow{row, 0});
    presenter.ListView1Change(row, TItemChange::State);
    ExerciseViews(presenter, model);
    if (presenter.DemoFile())
        VisitEverything(*presenter.DemoFile());
}

void Direct(const std::string& path, const uint8_t* data, size_t size, const TMode& mode) {
    TDetailsViewModel model;
    TDemoDetailsPresenter presenter(model, TReadMode::Inline);
    THLDemoFile file(TReadMode::Inline);
    InstallDecoding(file, mode.Route == 1 ? TDecoding::Brief : TDecoding::Full);
    uint32_t frames = 0;
    file.OnReadStart = [&](bool& stop) { presenter.Reading().DemoReadStart(stop); };
    file.OnReadFinish = [&] { presenter.Reading().DemoReadFinish(); };
    file.OnReadError = [&](const std::string& text, bool& stop) {
        presenter.Reading().DemoReadError(text, stop);
        if (mode.GoOnAfterErrors)
            stop = false;
    };
    file.OnHeader = [&](THLDemoHeader& header, bool& stop) { presenter.Reading().DemoHeader(header, stop); };
    file.OnDirectoryEntry = [&](THLDirectoryEntry& e, bool& stop) { presenter.Reading().DemoDirectoryEntry(e, stop); };
    file.OnFrame = [&](THLDemoMacro& frame, bool& stop) {
        presenter.Reading().DemoFrame(frame, stop);
        // The presenter's progress text, from the demo file's own figures.
        if (FormatReadProgress(file.Position.load(), file.FileSize).empty())
            std::abort();
        if (mode.Partial && ++frames > 1000)
            stop = true;
    };
    file.OnServerInfo = [&](THLDemoServerMessage& m, bool& stop) { presenter.Reading().DemoServerInfo(m, stop); };
    file.OnServerMessage = [&](THLDemoServerMessage& m, bool& stop) { presenter.Reading().DemoServerMessage(m, stop); };
    file.OnUpdateUserInfo = [&](THLDemoServerMessage& m, bool& stop) { presenter.Reading().DemoUpdateUserInfo(m, stop); };
    file.OnGameMessage = [&](THLDemoServerMessage& m, float time, bool& stop) {
        presenter.Reading().DemoGameMessage(m, time, stop);
    };

    if (mode.Route == 3) {
        TMemoryStream stream(std::vector<uint8_t>(data, data + size));
        file.ReadStream(&stream);
    } else {
        file.Open(path);
    }
    ExerciseViews(presenter, model);
    VisitEverything(file);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TInputFile input("inline");
    input.Write(data, size);
    const uint8_t choice = size > 0 ? data[size - 1] : 0;
    const TMode mode{choice & 3u, (choice & 4) != 0, (choice & 8) != 0, (choice & 16) != 0};

    gLive.store(0);
    gPeak.store(0);
    gLargest.store(0);
    gTracking.store(true);
    if (mode.Route == 0)
        ThroughPresenter(input.Path(), size, mode);
    else
        Direct(input.Path(), data, size, mode);
    gTracking.store(false);

    const size_t largest = gLargest.load();
    const auto peak = static_cast<size_t>(std::max<int64_t>(0, gPeak.load()));
    if (largest > kSingleFactor * size + kSingleSlack || peak > kTotalFactor * size + kTotalSlack) {
        std::fprintf(stderr, "allocation out of bounds: input %zu bytes, largest block %zu, peak %zu\n",
                     size, largest, peak);
        std::abort();
    }
    return 0;
}
