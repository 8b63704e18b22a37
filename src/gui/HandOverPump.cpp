#include "gui/HandOverPump.h"

#include "platform/HandOver.h"

#include <QCoreApplication>

namespace orvalin {

THandOverPump::THandOverPump(QObject* parent)
    : QObject(parent), State(std::make_shared<TState>())
{
    State->Pump = this;
    std::weak_ptr<TState> weak = State;
    SetHandOverWakeup([weak] {
        const auto state = weak.lock();
        // One queued call at a time: it runs everything pending when it comes.
        if (!state || state->Posted.exchange(true))
            return;
        std::lock_guard lock(state->Lock);
        // By name, so that no data of ours crosses to the other thread through
        // Qt's queue, whose locks the thread sanitizer does not see.
        if (THandOverPump* pump = state->Pump)
            QMetaObject::invokeMethod(pump, "RunPending", Qt::QueuedConnection);
    });
    // Hand-overs queued before the hook was set.
    RunPending();
}

THandOverPump* THandOverPump::Install()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (auto* pump = app->findChild<THandOverPump*>(QString(), Qt::FindDirectChildrenOnly))
        return pump;
    return new THandOverPump(app);
}

THandOverPump::~THandOverPump()
{
    SetHandOverWakeup({});
    std::lock_guard lock(State->Lock);
    State->Pump = nullptr;
}

void THandOverPump::RunPending()
{
    // Cleared first, so a hand-over queued while these run posts a new call.
    State->Posted.store(false);
    ProcessPendingHandOvers();
}

} // namespace orvalin
