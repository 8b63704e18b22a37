#include "app/reading/ReadProgress.h"

#include <charconv>
#include <limits>

namespace orvalin {

namespace {

// scaled / size rounded to the nearest, a half to the even; twice the rest
// must fit in T (it does: rest < size <= 2^63 - 1).
template <class T> uint64_t RoundedQuotient(T scaled, T size) {
    T quotient = scaled / size;
    const T twiceRest = (scaled % size) * 2;
    if (twiceRest > size || (twiceRest == size && (quotient & 1) != 0))
        ++quotient;
    return static_cast<uint64_t>(quotient);
}

} // namespace

uint64_t ReadProgressPercent(int64_t position, int64_t fileSize) {
    if (fileSize <= 0 || position <= 0)
        return 0;
    // Every position of a real file: 64 bits are enough, and far cheaper.
    if (position <= std::numeric_limits<int64_t>::max() / 100)
        return RoundedQuotient<uint64_t>(static_cast<uint64_t>(position) * 100, static_cast<uint64_t>(fileSize));
    // 128 bits: position x 100 cannot overflow for any 64-bit position.
    return RoundedQuotient<unsigned __int128>(static_cast<unsigned __int128>(position) * 100,
                                              static_cast<unsigned __int128>(fileSize));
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
