#pragma once
// Calls handed from worker threads to the thread that owns them (the
// "user-interface thread"). Each owner thread has one queue; the owner runs
// what is pending from its event loop (ProcessPendingHandOvers, prompted by
// the wakeup hook) and from inside every wait for one of its workers.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orvalin {

// One call waiting to run on an owner thread. The worker that posted it waits
// until Done changes; an exception of the call is kept in Error for it.
//
// While the owner serves a worker's calls one after the other, it watches the
// worker's hand-over itself (State Watching) and the worker posts the next
// call there (State Posted) instead of through the queue: the call and its
// answer then each cross between the cores once, in this one cache line.
struct alignas(64) THandOver {
    enum : uint32_t { Idle, Watching, Posted };

    void (*Call)(void*) = nullptr;
    void* Context = nullptr;
    std::atomic<uint32_t> Done{0};
    std::atomic<uint32_t> State{Idle};
    // How many of this worker's hand-overs the owner is running right now
    // (more than one when a handler waits and the wait runs newer ones).
    std::atomic<int> Running{0};
    std::exception_ptr Error;

    // On the worker, with Call and Context set: hands the call to an owner
    // that watches; false when none does (post it to the queue then).
    bool PostDirect() {
        uint32_t watching = Watching;
        return State.compare_exchange_strong(watching, Posted, std::memory_order_acq_rel);
    }
    // On the owner: runs the call, keeping its exception for the worker.
    void Run();
    // On the owner: tells the waiting worker that the call has run.
    void Complete();
};

class THandOverQueue {
public:
    // Queues a call for the owner, wakes its waits and its event loop.
    void Post(std::shared_ptr<THandOver> handOver);
    // Runs pending calls on the calling (owner) thread until none is left.
    // last, when given, receives the last hand-over run.
    size_t RunPending(std::shared_ptr<THandOver>* last = nullptr);
    // Changes whenever something is posted or a worker of this owner ends.
    std::atomic<uint32_t> Signal{0};
    void Bump();
    void SetWakeup(std::function<void()> wakeup);
    std::thread::id Owner;

private:
    std::shared_ptr<THandOver> Pop();
    std::mutex Lock;
    std::vector<std::shared_ptr<THandOver>> Items; // oldest first
    size_t Head = 0;
    std::shared_ptr<std::function<void()>> Wakeup;
};

// The queue of the calling thread (made on first use).
std::shared_ptr<THandOverQueue> CurrentHandOverQueue();

// Runs every hand-over pending for the calling thread; returns how many ran.
// An event loop calls this when the wakeup hook tells it that work arrived.
size_t ProcessPendingHandOvers();

// Sets the hook called (on the worker's thread) each time a hand-over is
// queued for the calling thread; the GUI posts an event from it that makes its
// loop call ProcessPendingHandOvers. Empty to remove.
void SetHandOverWakeup(std::function<void()> wakeup);

// Spins briefly, then blocks, until value differs from seen. Spinning first
// keeps a hand-over round trip in the microseconds.
void SpinThenWait(const std::atomic<uint32_t>& value, uint32_t seen);

} // namespace orvalin
