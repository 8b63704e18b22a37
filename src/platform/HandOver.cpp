#include "platform/HandOver.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace orvalin {

namespace {

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

constexpr int kPauseSpins = 200;
constexpr auto kYieldBudget = std::chrono::microseconds(50);
// How long the owner keeps serving hand-overs once it runs them: until none
// came for kBatchIdle, or for kBatchBudget at most.
constexpr auto kBatchIdle = std::chrono::microseconds(50);
constexpr auto kBatchBudget = std::chrono::milliseconds(8);

} // namespace

void THandOverQueue::Bump() {
    Signal.fetch_add(1, std::memory_order_acq_rel);
    Signal.notify_all();
}

void THandOverQueue::Post(std::shared_ptr<THandOver> handOver) {
    std::shared_ptr<std::function<void()>> wakeup;
    {
        std::lock_guard<std::mutex> guard(Lock);
        Items.push_back(std::move(handOver));
        wakeup = Wakeup;
    }
    Bump();
    if (wakeup && *wakeup)
        (*wakeup)();
}

std::shared_ptr<THandOver> THandOverQueue::Pop() {
    std::lock_guard<std::mutex> guard(Lock);
    if (Head >= Items.size()) {
        Items.clear();
        Head = 0;
        return nullptr;
    }
    return std::move(Items[Head++]);
}

void THandOver::Run() {
    Running.fetch_add(1, std::memory_order_relaxed);
    try {
        Call(Context);
    } catch (...) {
        // Handed back to the worker, which decides what the failure ends.
        Error = std::current_exception();
    }
    Running.fetch_sub(1, std::memory_order_relaxed);
}

void THandOver::Complete() {
    Done.fetch_add(1, std::memory_order_release);
    Done.notify_all();
}

size_t THandOverQueue::RunPending(std::shared_ptr<THandOver>* last) {
    size_t ran = 0;
    while (std::shared_ptr<THandOver> item = Pop()) {
        item->Run();
        item->Complete();
        ++ran;
        if (last)
            *last = std::move(item);
    }
    return ran;
}

void THandOverQueue::SetWakeup(std::function<void()> wakeup) {
    std::lock_guard<std::mutex> guard(Lock);
    Wakeup = wakeup ? std::make_shared<std::function<void()>>(std::move(wakeup)) : nullptr;
}

std::shared_ptr<THandOverQueue> CurrentHandOverQueue() {
    // Workers that were started by this thread keep the queue alive after it.
    thread_local std::shared_ptr<THandOverQueue> mine = [] {
        auto queue = std::make_shared<THandOverQueue>();
        queue->Owner = std::this_thread::get_id();
        return queue;
    }();
    return mine;
}

namespace {

// The owner's side of the direct path: watches one worker's hand-over while
// serving, and gives it back (Idle) when it stops.
class TWatch {
public:
    ~TWatch() { Release(); }
    bool Posted() const { return Slot && Slot->State.load(std::memory_order_acquire) == THandOver::Posted; }
    void Watch(std::shared_ptr<THandOver> slot) {
        if (slot == Slot)
            return;
        Release();
        Slot = std::move(slot);
        if (Slot)
            Slot->State.store(THandOver::Watching, std::memory_order_release);
    }
    // Runs the call posted to the watched hand-over; watches on when
    // keepWatching, else gives it back before the worker learns of the end.
    void RunPosted(bool keepWatching) {
        Slot->Run();
        Slot->State.store(keepWatching ? THandOver::Watching : THandOver::Idle, std::memory_order_release);
        Slot->Complete();
        if (!keepWatching)
            Slot.reset();
    }
    // Stops watching. A call posted meanwhile runs first: the worker posted it
    // here, not to the queue.
    void Release() {
        if (!Slot)
            return;
        uint32_t watching = THandOver::Watching;
        if (!Slot->State.compare_exchange_strong(watching, THandOver::Idle, std::memory_order_acq_rel))
            RunPosted(false);
        Slot.reset();
    }

private:
    std::shared_ptr<THandOver> Slot;
};

} // namespace

size_t ProcessPendingHandOvers() {
    THandOverQueue& queue = *CurrentHandOverQueue();
    // Read before running, so that a call posted meanwhile changes it.
    uint32_t seen = queue.Signal.load(std::memory_order_acquire);
    std::shared_ptr<THandOver> last;
    size_t ran = queue.RunPending(&last);
    // With one core, waiting here would only keep the worker from running.
    static const bool cores = std::thread::hardware_concurrency() > 1;
    if (ran == 0 || !cores)
        return ran;
    // A reading hands over one call after another, the next a few microseconds
    // after the last returned. Serving them here for a moment, watching the
    // worker's hand-over directly, saves each a trip through the queue, the
    // event loop and a kernel wake-up; the budget keeps the loop (painting,
    // input) served all the same.
    const auto start = std::chrono::steady_clock::now();
    TWatch watch;
    watch.Watch(std::move(last));
    auto idleSince = start;
    for (unsigned spins = 0;; ++spins) {
        const bool withinBudget = std::chrono::steady_clock::now() - start <= kBatchBudget;
        if (watch.Posted()) {
            watch.RunPosted(withinBudget);
            ++ran;
        } else if (queue.Signal.load(std::memory_order_acquire) != seen) {
            seen = queue.Signal.load(std::memory_order_acquire);
            const size_t more = queue.RunPending(&last);
            ran += more;
            if (more > 0 && withinBudget)
                watch.Watch(std::move(last));
        } else {
            // Nothing yet: pause, and after a while let others have the core.
            if (spins < kPauseSpins) {
                CpuRelax();
                continue;
            }
            std::this_thread::yield();
            if (spins % 16 == 0 && std::chrono::steady_clock::now() - idleSince > kBatchIdle)
                break;
            continue;
        }
        if (!withinBudget)
            break;
        spins = 0;
        idleSince = std::chrono::steady_clock::now();
    }
    return ran;
}

void SetHandOverWakeup(std::function<void()> wakeup) {
    CurrentHandOverQueue()->SetWakeup(std::move(wakeup));
}

void SpinThenWait(const std::atomic<uint32_t>& value, uint32_t seen) {
    // Busy for a moment (the peer usually answers within a microsecond when it
    // has a core of its own), then yield so that a peer sharing our core can
    // run, and only then sleep in the kernel.
    for (int i = 0; i < kPauseSpins; ++i) {
        if (value.load(std::memory_order_acquire) != seen)
            return;
        CpuRelax();
    }
    const auto start = std::chrono::steady_clock::now();
    for (unsigned i = 1;; ++i) {
        if (value.load(std::memory_order_acquire) != seen)
            return;
        std::this_thread::yield();
        if (i % 16 == 0 && std::chrono::steady_clock::now() - start > kYieldBudget)
            break;
    }
    while (value.load(std::memory_order_acquire) == seen)
        value.wait(seen, std::memory_order_acquire);
}

} // namespace orvalin
