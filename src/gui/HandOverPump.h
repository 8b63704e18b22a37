#pragma once
// Runs the calls that worker threads hand to the user-interface thread from
// the Qt event loop: each wake-up posts one queued call that runs whatever is
// pending. Install it once, on the user-interface thread, before any worker
// starts; waits for workers (TThread::WaitFor) run hand-overs themselves.

#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>

namespace orvalin {

class THandOverPump : public QObject {
    Q_OBJECT
public:
    explicit THandOverPump(QObject* parent = nullptr);
    ~THandOverPump() override;

    // The application's pump, made on first use and owned by the application.
    static THandOverPump* Install();

private:
    Q_INVOKABLE void RunPending();

    // Shared with the wake-up hook, which runs on worker threads.
    struct TState {
        std::atomic<bool> Posted{false};
        std::mutex Lock;               // guards Pump against the destructor
        THandOverPump* Pump = nullptr; // none once the pump is gone
    };
    std::shared_ptr<TState> State;
};

} // namespace orvalin
