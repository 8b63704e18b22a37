#pragma once
// Where "Repair Demo..." and `orvalin-cli repair` put the repaired copy of a
// recording: beside it, never over it.

#include <string>

namespace orvalin {

// "<folder>/<name>_repaired.dem" for "<folder>/<name>.dem" (any extension).
std::string RepairedCopyPath(const std::string& path);

} // namespace orvalin
