/*
 * Makes a plain Enter key, or a double-click on a valid item, call the play callback for an item
 * view. An event filter parented to the list consumes plain Enter presses and releases. It plays
 * on the release only when the list also received the press. The double-click goes through a
 * connection whose context is the list.
 */
#include "gui/PlayFromList.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>

namespace orvalin {
namespace {

bool IsPlainEnter(const QKeyEvent& key)
{
    // The keypad's Enter carries the keypad modifier, so masking it lets both Enter keys count as
    // plain, while Shift, Ctrl or Alt still rule the key out.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

class TPlayOnEnter : public QObject {
public:
    TPlayOnEnter(QAbstractItemView* list, std::function<void()> play)
        : QObject(list), Play(std::move(play)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Losing focus drops a pending press, so a later release alone does not play.
        if (event->type() == QEvent::FocusOut)
            Pressed = false;
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!IsPlainEnter(*key))
            return QObject::eventFilter(watched, event);
        if (key->isAutoRepeat())
            return true;
        if (event->type() == QEvent::KeyPress) {
            Pressed = true;
            return true;
        }
        // Released: only the end of a press the list itself received plays.
        if (Pressed) {
            Pressed = false;
            Play();
        }
        return true;
    }

private:
    std::function<void()> Play;
    bool Pressed = false;
};

} // namespace

void PlayFromList(QAbstractItemView* list, std::function<void()> play)
{
    list->installEventFilter(new TPlayOnEnter(list, play));
    QObject::connect(list, &QAbstractItemView::doubleClicked, list, [play](const QModelIndex& index) {
        if (index.isValid())
            play();
    });
}

} // namespace orvalin
