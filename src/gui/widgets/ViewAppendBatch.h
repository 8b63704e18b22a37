#pragma once
// The rows a reading appends to the details views (or changes, in the player
// list), shown together at most every 100 ms: a view updated per row (a table
// insertion, a text layout, a scroll to the end, a row's size measured again)
// made the window's reading several times slower than the reading itself, and
// a user sees no more than ten updates a second.

#include "app/details/DetailsViewModel.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <cstddef>
#include <functional>

namespace orvalin {

class TViewAppendBatch : public QObject {
public:
    // Shows the rows from to last (both included) appended to view.
    using TShow = std::function<void(TDetailsView view, size_t from, size_t last)>;

    explicit TViewAppendBatch(TShow show, QObject* parent = nullptr);

    // Views whose appended rows wait here; the others are shown at once.
    static bool Batched(TDetailsView view);
    // Row index was appended to view (a batched one), or changed.
    void Add(TDetailsView view, size_t index);
    // Shows every waiting row now: before a view changes as a whole, and at
    // the end of the reading.
    void Flush();
    // Forgets the waiting rows of view (it is shown as a whole).
    void Drop(TDetailsView view);

    static constexpr int kIntervalMs = 100;

private:
    struct TPending {
        bool Waiting = false;
        size_t From = 0;
        size_t Last = 0;
    };
    static constexpr size_t kViews = static_cast<size_t>(TDetailsView::Match) + 1;

    TShow Show;
    QTimer Timer;
    std::array<TPending, kViews> Pending{};
};

} // namespace orvalin
