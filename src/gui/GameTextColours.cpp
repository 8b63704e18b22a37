#include "gui/GameTextColours.h"

namespace orvalin {

QColor GameTextColour(TTextColour colour)
{
    switch (colour) {
    case TTextColour::Terrorist: return QColor(0xC0, 0x30, 0x30);        // the game's red
    case TTextColour::CounterTerrorist: return QColor(0x2A, 0x5D, 0xB0); // the game's blue
    case TTextColour::Spectator: return QColor(0x70, 0x70, 0x70);        // the game's grey
    case TTextColour::Green: return QColor(0x1E, 0x8C, 0x1E);
    case TTextColour::Usual: break;
    }
    return {};
}

} // namespace orvalin
