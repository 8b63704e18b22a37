#pragma once
// The read progress of the status bar: position / size as a whole percent.

#include <cstdint>
#include <string>

namespace orvalin {

// position x 100 / fileSize, rounded half to even exactly (integer
// arithmetic, so a true half such as 57.5 gives 58). Negative positions count
// as 0; a size of 0 or less gives 0.
uint64_t ReadProgressPercent(int64_t position, int64_t fileSize);

// The percent in decimal followed by "%".
std::string FormatReadProgress(int64_t position, int64_t fileSize);

} // namespace orvalin
