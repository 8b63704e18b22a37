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

// Spins, then yields, until value differs from seen (true) or for at most
// limit (false).
bool SpinUntilChanged(const std::atomic<uint32_t>& value, uint32_t seen,
                      std::chrono::steady_clock::duration limit) {
    for (int i = 0; i < kPauseSpins; ++i) {
        if (value.load(std::memory_order_acquire) != seen)
            return true;
        CpuRelax();
    }
    const auto start = std::chrono::steady_clock::now();
    for (unsigned i = 1;; ++i) {
        if (value.load(std::memory_order_acquire) != seen)
            return true;
        std::this_thread::yield();
        if (i % 16 == 0 && std::chrono::steady_clock::now() - start > limit)
            return false;
    }
}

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

size_t THandOverQueue::RunPending() {
    size_t ran = 0;
    while (std::shared_ptr<THandOver> item = Pop()) {
        item->Running.fetch_add(1, std::memory_order_relaxed);
        try {
            item->Call(item->Context);
        } catch (...) {
            // Handed back to the worker, which decides what the failure ends.
            item->Error = std::current_exception();
        }
        item->Running.fetch_sub(1, std::memory_order_relaxed);
        item->Done.fetch_add(1, std::memory_order_release);
        item->Done.notify_all();
        ++ran;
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

size_t ProcessPendingHandOvers() {
    THandOverQueue& queue = *CurrentHandOverQueue();
    // Read before running, so that a call posted meanwhile changes it.
    uint32_t seen = queue.Signal.load(std::memory_order_acquire);
    size_t ran = queue.RunPending();
    // With one core, waiting here would only keep the worker from running.
    static const bool cores = std::thread::hardware_concurrency() > 1;
    if (ran == 0 || !cores)
        return ran;
    // A reading hands over one call after another, the next a few microseconds
    // after the last returned. Serving them here for a moment saves each a trip
    // through the event loop and a kernel wake-up; the budget keeps the loop
    // (painting, input) served all the same.
    const auto start = std::chrono::steady_clock::now();
    while (SpinUntilChanged(queue.Signal, seen, kBatchIdle)) {
        seen = queue.Signal.load(std::memory_order_acquire);
        ran += queue.RunPending();
        if (std::chrono::steady_clock::now() - start > kBatchBudget)
            break;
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
