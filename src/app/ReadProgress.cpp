#include "app/ReadProgress.h"

#include <charconv>
#include <limits>

namespace orvalin {

uint64_t ReadProgressPercent(int64_t position, int64_t fileSize) {
    if (fileSize <= 0 || position <= 0)
        return 0;
    // Every position of a real file: 64 bits are enough, and far cheaper.
    if (position <= std::numeric_limits<int64_t>::max() / 100) {
        const uint64_t scaled = static_cast<uint64_t>(position) * 100;
        const uint64_t size = static_cast<uint64_t>(fileSize);
        uint64_t quotient = scaled / size;
        const uint64_t rest = scaled % size;
        // rest < size <= 2^63 - 1, so twice the rest fits.
        if (2 * rest > size || (2 * rest == size && (quotient & 1) != 0))
            ++quotient;
        return quotient;
    }
    // 128 bits: position x 100 cannot overflow for any 64-bit position.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(position) * 100;
    const unsigned __int128 size = static_cast<unsigned __int128>(fileSize);
    unsigned __int128 quotient = scaled / size;
    const unsigned __int128 twiceRest = (scaled % size) * 2;
    if (twiceRest > size || (twiceRest == size && (quotient & 1) != 0))
        ++quotient;
    return static_cast<uint64_t>(quotient);
}

TReadProgressText::TReadProgressText(int64_t position, int64_t fileSize) {
    // 20 digits at most, then the sign.
    const auto result = std::to_chars(Text, Text + sizeof Text - 1, ReadProgressPercent(position, fileSize));
    *result.ptr = '%';
    Length = static_cast<size_t>(result.ptr + 1 - Text);
}

std::string FormatReadProgress(int64_t position, int64_t fileSize) {
    return std::string(TReadProgressText(position, fileSize).View());
}

} // namespace orvalin
