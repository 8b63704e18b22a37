/*
 * Installs an event filter, parented to the widget so that it is deleted with it. The filter calls
 * the callback on each plain Return or Enter press and consumes that press. Other keys and events
 * pass on.
 */
#include "gui/PlayOnEnter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace orvalin {
namespace {

class TPlayOnEnter : public QObject {
public:
    TPlayOnEnter(QWidget* list, std::function<void()> play)
        : QObject(list), Play(std::move(play)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Masking the keypad modifier lets the keypad's Enter count as plain.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        Play();
        return true;
    }

private:
    std::function<void()> Play;
};

} // namespace

void PlayOnEnter(QWidget* list, std::function<void()> play)
{
    list->installEventFilter(new TPlayOnEnter(list, std::move(play)));
}

} // namespace orvalin
