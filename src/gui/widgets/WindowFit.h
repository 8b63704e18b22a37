#pragma once
// The window's first place: its designed size where the screen has room for
// it, smaller where it has not, centred, and never with its title bar above
// the top of the screen (a large scale factor on a small screen).

#include <QPoint>
#include <QRect>
#include <QSize>

namespace orvalin {

struct TWindowPlace {
    QPoint FrameTopLeft; // where the window's frame starts
    QSize Size;          // the window without its frame
};

// wanted: the designed size without frame; frame: what the frame adds
// (title bar and borders); available: the screen without its panels.
TWindowPlace FitWindowToScreen(QSize wanted, QSize frame, QRect available);

} // namespace orvalin
