#pragma once
// The time text of the details views and the message log: seconds as
// "hh:mm:ss", hours not wrapped at 24.

#include <string>

namespace orvalin {

// ms is t x 1000 rounded half to even; the milliseconds are dropped, not
// rounded. A negative ms gives "-" and the text of -ms; NaN and infinities
// give "00:00:00". Exact for every float.
std::string FormatDemoTime(float t);

} // namespace orvalin
