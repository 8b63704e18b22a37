// The thread facility: hand-overs run on the owner thread, waits keep running
// them, the end-of-thread callback, inline mode, and the cases where a wait
// could never end.
#include "platform/HandOver.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

using namespace orvalin;

namespace {

// Wraps TThread so each test can give its Execute body as a lambda. It also makes the protected
// Synchronize, Post and AwaitPosted callable from that body through Hand, HandOn and Await.
class TLambdaThread : public TThread {
public:
    TLambdaThread(std::function<void(TLambdaThread&)> body, TThreadMode mode = TThreadMode::Threaded)
        : TThread(mode), Body(std::move(body)) {}
    ~TLambdaThread() override {
        // The worker is asked to stop and waited for before Body and everything it captures by
        // reference are destroyed.
        Terminate();
        WaitFor();
    }
    template <class F> void Hand(F&& call) { Synchronize(std::forward<F>(call)); }
    // Hands call over without waiting for it (Await does).
    void HandOn(std::function<void()>& call) {
        // Post passes only a void* context, so the std::function travels by address. The caller
        // must keep call alive until Await has returned, which is why the test below keeps it as a
        // local of the worker body.
        Post([](void* context) { (*static_cast<std::function<void()>*>(context))(); }, &call);
    }
    void Await() { AwaitPosted(); }
    std::function<void(TLambdaThread&)> Body;

protected:
    // Runs on the worker thread in Threaded mode, and on the thread that calls Start in Inline
    // mode (see the inline test).
    void Execute() override { Body(*this); }
};

TEST(Thread, IsCreatedSuspendedAndRunsOnce) {
    std::atomic<int> runs{0};
    TLambdaThread thread([&](TLambdaThread&) { ++runs; });
    EXPECT_FALSE(thread.Started());
    // WaitFor on a thread that was never started returns true at once instead of blocking.
    EXPECT_TRUE(thread.WaitFor()); // not started: nothing to wait for
    EXPECT_EQ(runs.load(), 0);
    thread.Start();
    thread.WaitFor();
    // Resume after the body has already ended must not run it again, so runs stays at 1.
    thread.Resume();
    thread.WaitFor();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_TRUE(thread.Finished());
}

TEST(Thread, HandOversRunOnTheOwnerWhileItWaits) {
    const auto owner = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    int onTerminate = 0;
    // Each Hand blocks the worker until the owner has run the call. The owner only runs them while
    // it sits in WaitFor below, so all 100 entries record the owner's id.
    TLambdaThread thread([&](TLambdaThread& self) {
        for (int i = 0; i < 100; ++i)
            self.Hand([&] { ranOn.push_back(std::this_thread::get_id()); });
    });
    // OnTerminate runs once, on the owner thread, after Execute has returned.
    thread.OnTerminate = [&] {
        EXPECT_EQ(std::this_thread::get_id(), owner);
        ++onTerminate;
    };
    thread.Start();
    EXPECT_TRUE(thread.WaitFor());
    ASSERT_EQ(ranOn.size(), 100u);
    for (auto id : ranOn)
        EXPECT_EQ(id, owner);
    EXPECT_EQ(onTerminate, 1);
}

TEST(Thread, TheStopFlagIsSeenByTheWorker) {
    std::atomic<bool> looping{false};
    TLambdaThread thread([&](TLambdaThread& self) {
        looping = true;
        while (!self.Terminated())
            std::this_thread::yield();
    });
    thread.Start();
    // Waits until the worker is inside its loop, so Terminated is checked false before Terminate
    // is ever called.
    while (!looping)
        std::this_thread::yield();
    EXPECT_FALSE(thread.Terminated());
    // Terminate only sets the flag the loop polls; WaitFor returns true once the loop has seen it
    // and Execute has returned.
    thread.Terminate();
    EXPECT_TRUE(thread.WaitFor());
}

TEST(Thread, ExceptionsReachTheWorkerAndNeverEscapeIt) {
    std::string caught;
    int onTerminate = 0;
    TLambdaThread thread([&](TLambdaThread& self) {
        try {
            // The exception is thrown on the owner while it runs the hand-over, and Hand rethrows
            // it in the worker, where it is caught.
            self.Hand([] { throw std::runtime_error("handler"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        throw std::logic_error("body"); // ends Execute; OnTerminate still runs
    });
    thread.OnTerminate = [&] { ++onTerminate; };
    thread.Start();
    // Execute ends by throwing, yet WaitFor returns normally and OnTerminate still counts once.
    thread.WaitFor();
    EXPECT_EQ(caught, "handler");
    EXPECT_EQ(onTerminate, 1);
}

// A worker that goes on while the owner runs its call: the call's failure, or
// the owner abandoning the worker, reaches it when it awaits the call, never
// before the call has ended.
TEST(Thread, APostedCallRunsWhileTheWorkerGoesOn) {
    // Each pass takes one way for the posted call to end: it returns, it throws a runtime_error,
    // or it gives the thread to Abandon.
    for (const char* ending : {"returns", "throws", "abandons"}) {
        SCOPED_TRACE(ending);
        const std::string end = ending;
        // The flags live in shared_ptrs that the body copies, so both the test and the worker can
        // still reach them after an abandoned thread object has been given away.
        auto workerWent = std::make_shared<std::atomic<bool>>(false);
        auto callEnded = std::make_shared<std::atomic<bool>>(false);
        auto outcome = std::make_shared<std::string>();
        auto told = std::make_shared<std::atomic<bool>>(false); // outcome is written
        auto owned = std::make_unique<TLambdaThread>([=](TLambdaThread& self) {
            // The call runs on the owner. It reaches the thread through self and reaches the flags
            // through its own copies.
            std::function<void()> call = [&self, end, workerWent, callEnded] {
                // The owner waits here until the worker has gone on.
                while (!*workerWent)
                    std::this_thread::yield();
                *callEnded = true;
                if (end == "throws")
                    throw std::runtime_error("call failed");
                if (end == "abandons")
                    TThread::Abandon(std::unique_ptr<TThread>(&self));
            };
            // Posts without blocking, so the worker goes on to set workerWent while the owner is
            // still spinning inside the call.
            self.HandOn(call);
            *workerWent = true;
            try {
                // Blocks until the owner has run the call. It then returns, rethrows the call's
                // runtime_error, or throws TThreadAbandoned, and callEnded tells whether that
                // happened only after the call ended.
                self.Await();
                *outcome = *callEnded ? "returned" : "returned early";
            } catch (const std::runtime_error& e) {
                *outcome = e.what();
            } catch (const TThreadAbandoned&) {
                *outcome = *callEnded ? "abandoned" : "abandoned early";
                *told = true;
                // Rethrown so the abandoned worker unwinds out of Execute.
                throw;
            }
            *told = true;
        });
        // A raw pointer is kept because in the abandons case owned gives up the object before
        // Start.
        TLambdaThread* thread = owned.get();
        if (end == "abandons")
            owned.release(); // the call takes it back and abandons it
        thread->Start();
        // The owner's loop runs pending hand-overs and yields when none were run, for at most a
        // million rounds, until the worker has written its outcome.
        for (int i = 0; i < 1000000 && !*told; ++i)
            if (ProcessPendingHandOvers() == 0)
                std::this_thread::yield();
        ASSERT_TRUE(*told);
        // An abandoned thread was handed to Abandon, so the test waits only for the two threads it
        // still owns.
        if (end != "abandons")
            thread->WaitFor();
        // Maps the ending to the expected outcome: returns gives "returned", throws gives the
        // call's message, and abandons gives "abandoned".
        const std::string expected = end == "returns" ? "returned" : end == "throws" ? "call failed" : "abandoned";
        EXPECT_EQ(*outcome, expected);
    }
}

TEST(Thread, AWaitFromInsideItsOwnHandOverRefusesInsteadOfDeadlocking) {
    TLambdaThread* self = nullptr;
    bool waited = true;
    bool inside = false;
    TLambdaThread thread([&](TLambdaThread& t) {
        t.Hand([&] {
            // True here because the owner is running a hand-over of this very thread.
            inside = self->CallerIsInside();
            // The worker is blocked in Hand waiting for this call, so waiting for it here could
            // never end; WaitFor returns false instead.
            waited = self->WaitFor();
        });
    });
    // Set after construction because the lambda cannot name thread before it exists. The lambda
    // reads self only once the thread has started.
    self = &thread;
    thread.Start();
    EXPECT_FALSE(thread.CallerIsInside());
    thread.WaitFor();
    EXPECT_TRUE(inside);
    EXPECT_FALSE(waited);
}

TEST(Thread, AWaitRunsTheHandOversOfOtherWorkersToo) {
    // Worker B waits in a hand-over while the owner waits for worker A, which
    // only ends after B's hand-over ran.
    std::atomic<bool> bHandedOver{false};
    TLambdaThread b([&](TLambdaThread& self) { self.Hand([&] { bHandedOver = true; }); });
    TLambdaThread a([&](TLambdaThread&) {
        while (!bHandedOver)
            std::this_thread::yield();
    });
    b.Start();
    a.Start();
    // While waiting for A, the owner must also run B's hand-over, otherwise A would spin for ever.
    EXPECT_TRUE(a.WaitFor());
    EXPECT_TRUE(b.WaitFor());
}

TEST(Thread, AnEventLoopRunsHandOversWhenTheWakeupHookFires) {
    std::atomic<int> wakeups{0};
    // A process-wide hook; wakeups counts each time it fires while hand-overs are being queued.
    SetHandOverWakeup([&] { ++wakeups; });
    int ran = 0;
    TLambdaThread thread([&](TLambdaThread& self) {
        for (int i = 0; i < 10; ++i)
            self.Hand([&] { ++ran; });
    });
    // Adds 100, so the expected total of 110 is 10 hand-overs plus one OnTerminate.
    thread.OnTerminate = [&] { ran += 100; };
    thread.Start();
    while (!thread.Finished()) {
        while (wakeups.load() == 0 && !thread.Finished())
            std::this_thread::yield();
        // The count is reset before processing rather than after, so a wakeup that arrives during
        // ProcessPendingHandOvers is not wiped out.
        wakeups = 0;
        ProcessPendingHandOvers();
    }
    // Cleared so no later code calls a lambda that refers to this test's local wakeups.
    SetHandOverWakeup(nullptr);
    EXPECT_EQ(ran, 110);
}

TEST(Thread, InlineModeRunsEverythingOnTheCallingThread) {
    const auto owner = std::this_thread::get_id();
    std::vector<std::string> order;
    TLambdaThread thread(
        [&](TLambdaThread& self) {
            EXPECT_EQ(std::this_thread::get_id(), owner);
            order.push_back("execute");
            self.Hand([&] { order.push_back("hand-over"); });
            // In Inline mode the Execute body itself counts as inside, so the WaitFor on the next
            // line refuses with false.
            EXPECT_TRUE(self.CallerIsInside());
            EXPECT_FALSE(self.WaitFor());
        },
        TThreadMode::Inline);
    thread.OnTerminate = [&] { order.push_back("terminate"); };
    // Start returns only after Execute, the hand-over and OnTerminate have all run, which is what
    // the recorded order checks.
    thread.Start();
    order.push_back("returned");
    EXPECT_EQ(order, (std::vector<std::string>{"execute", "hand-over", "terminate", "returned"}));
    EXPECT_TRUE(thread.Finished());
    // Once the inline run has finished, WaitFor has nothing left to wait for and returns true.
    EXPECT_TRUE(thread.WaitFor());
}

TEST(Thread, AnAbandonedThreadUnwindsWithoutItsOwner) {
    for (TThreadMode mode : {TThreadMode::Threaded, TThreadMode::Inline}) {
        auto unwound = std::make_shared<std::atomic<bool>>(false);
        auto owned = std::make_unique<TLambdaThread>(
            [unwound](TLambdaThread& self) {
                try {
                    // The hand-over takes ownership back into a unique_ptr and abandons the
                    // thread; Hand then throws TThreadAbandoned in the worker.
                    self.Hand([&self] { TThread::Abandon(std::unique_ptr<TThread>(&self)); });
                } catch (const TThreadAbandoned&) {
                    *unwound = true;
                    throw;
                }
                // Reached only if Hand returned normally after the abandon.
                ADD_FAILURE() << "the worker went on after being abandoned";
            },
            mode);
        // Released because Abandon receives ownership inside the hand-over.
        TLambdaThread* thread = owned.release(); // the hand-over takes it back and abandons it
        // An abandoned thread must never call OnTerminate.
        thread->OnTerminate = [] { ADD_FAILURE() << "OnTerminate of an abandoned thread"; };
        thread->Start();
        for (int i = 0; i < 1000000 && !*unwound; ++i)
            if (ProcessPendingHandOvers() == 0)
                std::this_thread::yield();
        EXPECT_TRUE(*unwound);
    }
}

} // namespace
