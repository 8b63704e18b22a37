#pragma once
// What starts the game from the demo list besides its menu: a double-click on
// a row, or Enter pressed and released while the list has the focus. The key
// that closed a message box or a dialog went down there, not in the list, so
// its release starts nothing; nor does a held key's repetition. A single click
// that the desktop's style counts as an activation starts nothing either.

#include <functional>

class QAbstractItemView;

namespace orvalin {

// The handler lives as long as the list.
void PlayFromList(QAbstractItemView* list, std::function<void()> play);

} // namespace orvalin
