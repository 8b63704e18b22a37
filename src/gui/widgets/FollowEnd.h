#pragma once
// A list that shows rows as they arrive follows them while it is scrolled to
// its end, and stays where it is once the user has scrolled up.

class QScrollBar;

namespace orvalin {

// The connections live as long as the scroll bar.
void FollowTheEnd(QScrollBar* bar);

} // namespace orvalin
