#pragma once
// A worker thread in the manner of the reader's needs: created suspended and
// started once, a stop flag the worker tests at its own points, a wait for its
// end, calls handed to the owner thread (Synchronize) and an end-of-thread
// callback run there. The owner is the thread that calls Start.
//
// Waits on the owner keep running the owner's pending hand-overs, so a wait
// never deadlocks against a worker that is itself waiting in Synchronize.
//
// Inline mode runs Execute on the thread that calls Start, and every
// hand-over is a direct call: the same calls in the same order, no thread.

#include "platform/HandOver.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>

namespace orvalin {

enum class TThreadMode { Threaded, Inline };

// Thrown out of Synchronize on the worker when its thread object was
// abandoned while the owner ran the call: the worker must unwind without
// touching anything the owner may have freed. Not a std::exception, so that
// handlers of ordinary failures let it through.
struct TThreadAbandoned {};

class TThread {
public:
    explicit TThread(TThreadMode mode = TThreadMode::Threaded);
    // Stops and awaits a started thread (see WaitFor).
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts Execute; a thread object runs at most once. In inline mode this
    // returns after Execute and OnTerminate have run.
    void Start();
    void Resume() { Start(); }

    void Terminate() { Shared->TerminateFlag.store(true, std::memory_order_release); }
    bool Terminated() const { return Shared->TerminateFlag.load(std::memory_order_acquire); }
    bool Started() const { return StartedFlag; }
    bool Finished() const { return Shared->FinishedFlag.load(std::memory_order_acquire); }
    TThreadMode Mode() const { return ThreadMode; }
    // Set by Abandon: the owner has let go of this object.
    bool Abandoned() const { return Shared->AbandonedFlag.load(std::memory_order_acquire); }

    // Waits until the thread has ended, running the calling thread's pending
    // hand-overs meanwhile. Returns false without waiting when the wait could
    // never end: the caller is inside one of this thread's hand-overs (or, in
    // inline mode, inside its Execute).
    bool WaitFor();
    // True when the calling thread is running a hand-over of this thread (or,
    // inline, its Execute): waiting for it from here would deadlock.
    bool CallerIsInside() const;

    // Gives up a thread object that the caller cannot wait for: it is told to
    // stop and frees itself once its Execute has unwound; OnTerminate is not
    // run. Otherwise stops, awaits and frees it.
    static void Abandon(std::unique_ptr<TThread> thread);

    // Run on the owner thread after Execute returned or threw.
    std::function<void()> OnTerminate;

protected:
    virtual void Execute() = 0;

    // Runs call on the owner thread and returns when it has run. An exception
    // of the call is thrown here; TThreadAbandoned when the object was
    // abandoned meanwhile.
    template <class F> void Synchronize(F&& call) {
        using TCall = std::remove_reference_t<F>;
        SynchronizeRaw([](void* context) { (*static_cast<TCall*>(context))(); },
                       const_cast<void*>(static_cast<const void*>(&call)));
    }
    void SynchronizeRaw(void (*call)(void*), void* context);
    // The two halves of a hand-over, for a worker that goes on while the owner
    // runs the call: Post hands call over and returns at once (call and
    // context must stay valid until AwaitPosted returns); AwaitPosted waits
    // for it and throws as Synchronize would. One call at a time: nothing else
    // may be handed over in between.
    void Post(void (*call)(void*), void* context);
    void AwaitPosted();

private:
    struct TShared {
        std::atomic<bool> TerminateFlag{false};
        std::atomic<bool> FinishedFlag{false};
        std::atomic<bool> AbandonedFlag{false};
        std::atomic<bool> InsideExecute{false}; // inline mode
        std::shared_ptr<THandOver> Slot = std::make_shared<THandOver>();
        std::shared_ptr<THandOverQueue> Owner;
        // Worker-side: a call posted and not yet awaited, and the slot's Done then.
        bool PostedCall = false;
        uint32_t PostedSeen = 0;
    };
    void Run();

    std::shared_ptr<TShared> Shared = std::make_shared<TShared>();
    std::thread Handle;
    TThreadMode ThreadMode;
    bool StartedFlag = false;
};

} // namespace orvalin
