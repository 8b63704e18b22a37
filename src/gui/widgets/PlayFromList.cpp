#include "gui/widgets/PlayFromList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

namespace orvalin {
namespace {

bool IsPlainEnter(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

// Watches Enter everywhere in the program, since a held key that closed a
// dialog goes on repeating over the list: its repetitions are not always
// marked as such (the desktop may send them as plain presses, or as a release
// and a press of the same moment), so a press counts only when Enter was up
// before it, and was not released at that very moment.
class TPlayOnEnter : public QObject {
public:
    TPlayOnEnter(QAbstractItemView* list, std::function<void()> play)
        : QObject(list), List(list), Play(std::move(play)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ApplicationDeactivate:
            // Keys go elsewhere now: a release may never reach us.
            Held = false;
            Armed = false;
            break;
        case QEvent::FocusOut:
            if (watched == List)
                Armed = false;
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (IsPlainEnter(*key))
                return Enter(watched == List, *key);
            break;
        }
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // True when the list's own event is taken.
    bool Enter(bool inList, const QKeyEvent& key)
    {
        const auto time = key.timestamp();
        if (key.type() == QEvent::KeyPress) {
            const bool repeated =
                key.isAutoRepeat() || Held || (time != 0 && ReleasedAt == time);
            Held = true;
            Armed = inList && !repeated;
            return inList;
        }
        Held = false;
        ReleasedAt = time;
        if (!inList)
            return false;
        // Only the end of a press the list itself received plays.
        const bool play = Armed && !key.isAutoRepeat();
        Armed = false;
        if (play)
            Play();
        return true;
    }

    QAbstractItemView* List;
    std::function<void()> Play;
    bool Held = false;  // Enter went down somewhere and has not come up since
    bool Armed = false; // the list received the press that began this one
    quint64 ReleasedAt = 0;
};

} // namespace

void PlayFromList(QAbstractItemView* list, std::function<void()> play)
{
    // On the program, before any widget sees the key.
    qApp->installEventFilter(new TPlayOnEnter(list, play));
    QObject::connect(list, &QAbstractItemView::doubleClicked, list, [play](const QModelIndex& index) {
        if (index.isValid())
            play();
    });
}

} // namespace orvalin
