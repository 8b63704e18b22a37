#include "app/details/FormatDemoTime.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace orvalin {
namespace {

// Decimal text of an unsigned 128-bit number, at least two digits.
std::string TwoDigits(unsigned __int128 value) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    if (digits.size() < 2)
        digits.insert(digits.begin(), '0');
    return digits;
}

std::string FromSeconds(unsigned __int128 hours, unsigned minutes, unsigned seconds) {
    char tail[8];
    std::snprintf(tail, sizeof tail, ":%02u:%02u", minutes, seconds);
    return TwoDigits(hours) + tail;
}

} // namespace

std::string FormatDemoTime(float t) {
    if (!std::isfinite(t))
        return "00:00:00";
    // A float of 2^24 or more is a whole number of seconds, so its ms are
    // exact multiples of 1000; below that t x 1000 is exact in a double and
    // fits 64 bits, so the rounding is the only step that changes the value.
    if (std::fabs(t) < 16777216.0f) {
        const int64_t ms = static_cast<int64_t>(std::nearbyint(static_cast<double>(t) * 1000.0));
        const bool negative = ms < 0;
        const uint64_t magnitude = negative ? static_cast<uint64_t>(-ms) : static_cast<uint64_t>(ms);
        const uint64_t totalMinutes = magnitude / 60000;
        const uint64_t rest = magnitude % 60000;
        return (negative ? "-" : "") +
               FromSeconds(totalMinutes / 60, static_cast<unsigned>(totalMinutes % 60),
                           static_cast<unsigned>(rest / 1000));
    }
    const bool negative = t < 0;
    const unsigned __int128 seconds = static_cast<unsigned __int128>(std::fabs(t));
    return (negative ? "-" : "") + FromSeconds(seconds / 3600, static_cast<unsigned>(seconds / 60 % 60),
                                               static_cast<unsigned>(seconds % 60));
}

} // namespace orvalin
