#pragma once
// Enter (or the keypad's Enter) on the demo list plays the selected demo. Only
// the key: a click that the desktop's style counts as an activation (single-
// click desktops) must not start the game.

#include <functional>

class QWidget;

namespace orvalin {

// The handler lives as long as the list.
void PlayOnEnter(QWidget* list, std::function<void()> play);

} // namespace orvalin
