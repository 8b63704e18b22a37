#pragma once
// The colours the game gives chat and kill lines, in shades that read on the
// list's light background.

#include "app/details/ColouredText.h"

#include <QColor>

namespace orvalin {

// An invalid colour for the usual one: the view's own text colour.
QColor GameTextColour(TTextColour colour);

} // namespace orvalin
