#pragma once
// The read progress of the status bar: position / size as a whole percent.

#include <cstdint>
#include <string>
#include <string_view>

namespace orvalin {

// position x 100 / fileSize, rounded half to even exactly (integer
// arithmetic, so a true half such as 57.5 gives 58). Negative positions count
// as 0; a size of 0 or less gives 0.
uint64_t ReadProgressPercent(int64_t position, int64_t fileSize);

// The percent in decimal followed by "%", without an allocation: the window
// and the command line look at it for every frame.
class TReadProgressText {
public:
    TReadProgressText(int64_t position, int64_t fileSize);
    std::string_view View() const { return {Text, Length}; }

private:
    char Text[24];
    size_t Length = 0;
};

// The same as a string.
std::string FormatReadProgress(int64_t position, int64_t fileSize);

} // namespace orvalin
