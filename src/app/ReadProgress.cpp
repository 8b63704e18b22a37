#include "app/ReadProgress.h"

namespace orvalin {

uint64_t ReadProgressPercent(int64_t position, int64_t fileSize) {
    if (fileSize <= 0 || position <= 0)
        return 0;
    // 128 bits: position x 100 cannot overflow for any 64-bit position.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(position) * 100;
    const unsigned __int128 size = static_cast<unsigned __int128>(fileSize);
    unsigned __int128 quotient = scaled / size;
    const unsigned __int128 twiceRest = (scaled % size) * 2;
    if (twiceRest > size || (twiceRest == size && (quotient & 1) != 0))
        ++quotient;
    return static_cast<uint64_t>(quotient);
}

std::string FormatReadProgress(int64_t position, int64_t fileSize) {
    return std::to_string(ReadProgressPercent(position, fileSize)) + "%";
}

} // namespace orvalin
