/*
 * Collects, for each view, the range of appended row indices and hands it to Show when the
 * single-shot timer fires, at most kIntervalMs after the first Add. Pending is indexed by the
 * view's enum value.
 */
#include "gui/widgets/ViewAppendBatch.h"

#include <algorithm>
#include <utility>

namespace orvalin {

TViewAppendBatch::TViewAppendBatch(TShow show, QObject* parent)
    : QObject(parent), Show(std::move(show)) {
    Timer.setSingleShot(true);
    Timer.setInterval(kIntervalMs);
    connect(&Timer, &QTimer::timeout, this, [this] { Flush(); });
}

bool TViewAppendBatch::Batched(TDetailsView view) {
    return view == TDetailsView::Messages || view == TDetailsView::Console ||
           view == TDetailsView::Errors || view == TDetailsView::Players ||
           view == TDetailsView::Match;
}

void TViewAppendBatch::Add(TDetailsView view, size_t index) {
    TPending& pending = Pending[static_cast<size_t>(view)];
    if (!pending.Waiting) {
        // For example, Add 5, then 3, then 9 leaves From 3 and Last 9, so Show gets rows 3 to 9,
        // including rows never added.
        pending = {true, index, index};
    } else {
        pending.From = std::min(pending.From, index);
        pending.Last = std::max(pending.Last, index);
    }
    // A running timer is not restarted, so later Adds never postpone the deadline the first one
    // set.
    if (!Timer.isActive())
        Timer.start();
}

void TViewAppendBatch::Flush() {
    Timer.stop();
    for (size_t view = 0; view < Pending.size(); ++view) {
        // The entry is cleared before Show runs, so an Add made from inside Show starts a new
        // range.
        const TPending pending = std::exchange(Pending[view], TPending{});
        if (pending.Waiting)
            Show(static_cast<TDetailsView>(view), pending.From, pending.Last);
    }
}

void TViewAppendBatch::Drop(TDetailsView view) {
    // The timer keeps running; a timeout with nothing waiting shows nothing.
    Pending[static_cast<size_t>(view)] = TPending{};
}

} // namespace orvalin
