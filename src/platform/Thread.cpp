/*
 * Runs a TThread's Execute on its own std::thread, or inline on the thread that calls Start, then
 * hands OnTerminate to the owner through Synchronize. Flags and the hand-over slot live in a
 * TShared held by shared_ptr, so the worker lambda's copy outlives an abandoned object that
 * deletes itself. Start records the caller's hand-over queue as owner. WaitFor on the owner runs
 * that queue while it waits, and other threads block on FinishedFlag.
 */
#include "platform/Thread.h"

#include <utility>

namespace orvalin {

TThread::TThread(TThreadMode mode) : ThreadMode(mode) {}

TThread::~TThread() {
    if (StartedFlag) {
        Terminate();
        WaitFor();
    }
    // Only reached joinable when destroyed inside one of its own hand-overs,
    // which the owner must avoid (Abandon); detaching beats terminating.
    if (Handle.joinable())
        Handle.detach();
}

void TThread::Run() {
    try {
        Execute();
    } catch (...) {
        // Execute records its own failures; nothing may escape the thread.
    }
    // OnTerminate is skipped once abandoned, since the owner has let go of the object; the second
    // catch swallows TThreadAbandoned and any exception of the callback.
    if (Shared->AbandonedFlag.load(std::memory_order_acquire) || !OnTerminate)
        return;
    try {
        Synchronize([this] { OnTerminate(); });
    } catch (...) {
    }
}

void TThread::Start() {
    if (StartedFlag)
        return;
    StartedFlag = true;
    std::shared_ptr<TShared> shared = Shared;
    shared->Owner = CurrentHandOverQueue();
    if (ThreadMode == TThreadMode::Inline) {
        // Set for the run so that CallerIsInside, and through it WaitFor and Abandon, see the
        // caller as inside Execute.
        shared->InsideExecute.store(true);
        Run();
        shared->InsideExecute.store(false);
        shared->FinishedFlag.store(true, std::memory_order_release);
        if (shared->AbandonedFlag.load())
            delete this; // released by Abandon while Execute ran
        return;
    }
    Handle = std::thread([this, shared] {
        Run();
        // Read before FinishedFlag is published: from then on a waiting owner may return and
        // destroy the object, so the lambda touches only its captured shared and deletes the
        // object only when abandoned.
        const bool abandoned = shared->AbandonedFlag.load(std::memory_order_acquire);
        shared->FinishedFlag.store(true, std::memory_order_release);
        shared->FinishedFlag.notify_all();
        // The owner's WaitFor loop sleeps on its queue's Signal rather than on FinishedFlag.
        shared->Owner->Bump();
        if (abandoned)
            delete this; // nobody else holds it any more
    });
}

bool TThread::CallerIsInside() const {
    if (!StartedFlag || !Shared->Owner)
        return false;
    if (ThreadMode == TThreadMode::Inline)
        return Shared->InsideExecute.load();
    return std::this_thread::get_id() == Shared->Owner->Owner &&
           Shared->Slot->Running.load(std::memory_order_relaxed) > 0;
}

bool TThread::WaitFor() {
    if (!StartedFlag)
        return true;
    if (CallerIsInside())
        return false;
    if (ThreadMode == TThreadMode::Inline)
        return true;
    THandOverQueue& owner = *Shared->Owner;
    if (std::this_thread::get_id() == owner.Owner) {
        while (!Finished()) {
            // Signal is read before the queue is run, so a post or Bump arriving after the check
            // changes it and SpinThenWait does not sleep through it.
            const uint32_t seen = owner.Signal.load(std::memory_order_acquire);
            if (owner.RunPending() > 0)
                continue;
            if (Finished())
                break;
            SpinThenWait(owner.Signal, seen);
        }
    } else {
        // Another thread waits; the owner's own loop runs the hand-overs.
        while (!Finished())
            Shared->FinishedFlag.wait(false, std::memory_order_acquire);
    }
    if (Handle.joinable())
        Handle.join();
    return true;
}

void TThread::Abandon(std::unique_ptr<TThread> thread) {
    if (!thread)
        return;
    if (!thread->CallerIsInside()) {
        thread->Terminate();
        thread->WaitFor();
        return;
    }
    // Flag first, so that Run skips OnTerminate and the worker lambda deletes the object after
    // Run; release hands that ownership over.
    thread->Shared->AbandonedFlag.store(true, std::memory_order_release);
    thread->Terminate();
    if (thread->Handle.joinable())
        thread->Handle.detach();
    thread.release(); // frees itself when its Execute has unwound
}

void TThread::SynchronizeRaw(void (*call)(void*), void* context) {
    TShared& shared = *Shared;
    if (shared.AbandonedFlag.load(std::memory_order_acquire))
        throw TThreadAbandoned{};
    if (ThreadMode == TThreadMode::Inline) {
        call(context);
        // The call itself may have abandoned the object (Abandon from inside Execute), so the
        // worker must unwind now.
        if (shared.AbandonedFlag.load(std::memory_order_acquire))
            throw TThreadAbandoned{};
        return;
    }
    Post(call, context);
    AwaitPosted();
}

void TThread::Post(void (*call)(void*), void* context) {
    TShared& shared = *Shared;
    THandOver& slot = *shared.Slot;
    // Cleared before the early return, so AwaitPosted after a refused post neither waits nor
    // rethrows an earlier error.
    slot.Error = nullptr;
    shared.PostedCall = false;
    if (shared.AbandonedFlag.load(std::memory_order_acquire))
        return; // AwaitPosted throws
    if (ThreadMode == TThreadMode::Inline) {
        try {
            call(context);
        } catch (...) {
            slot.Error = std::current_exception();
        }
        return;
    }
    slot.Call = call;
    slot.Context = context;
    // Done's value before the hand-over; AwaitPosted waits until Done moves past it.
    shared.PostedSeen = slot.Done.load(std::memory_order_acquire);
    shared.PostedCall = true;
    if (!slot.PostDirect())
        shared.Owner->Post(shared.Slot);
}

void TThread::AwaitPosted() {
    TShared& shared = *Shared;
    THandOver& slot = *shared.Slot;
    // A posted call is awaited even when the object was abandoned meanwhile:
    // the owner may still be running it.
    if (std::exchange(shared.PostedCall, false))
        SpinThenWait(slot.Done, shared.PostedSeen);
    if (shared.AbandonedFlag.load(std::memory_order_acquire))
        throw TThreadAbandoned{};
    if (slot.Error)
        std::rethrow_exception(std::exchange(slot.Error, nullptr));
}

} // namespace orvalin
