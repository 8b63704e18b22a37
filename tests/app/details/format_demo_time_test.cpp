#include "app/details/FormatDemoTime.h"
#include "app/reading/ReadProgress.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace orvalin {
namespace {

struct TTimeCase {
    float Seconds;
    const char* Text;
};

class FormatDemoTimeTest : public ::testing::TestWithParam<TTimeCase> {};

TEST_P(FormatDemoTimeTest, GivesTheTimeText) {
    EXPECT_EQ(FormatDemoTime(GetParam().Seconds), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatDemoTimeTest,
    ::testing::Values(
        TTimeCase{0.0f, "00:00:00"},
        TTimeCase{59.9996f, "00:01:00"},    // rounds to 60000 ms
        TTimeCase{59.9994f, "00:00:59"},    // milliseconds are dropped, not rounded
        TTimeCase{3725.5f, "01:02:05"},
        TTimeCase{360000.0f, "100:00:00"},  // hours are not wrapped at 24
        TTimeCase{-1.5f, "-00:00:01"},
        TTimeCase{-3725.5f, "-01:02:05"},
        TTimeCase{-0.0004f, "00:00:00"},    // rounds to 0 ms: no sign
        TTimeCase{-0.0f, "00:00:00"},
        TTimeCase{2147483.648f, "596:31:23"}, // 2^31 ms and beyond
        TTimeCase{16777216.0f, "4660:20:16"},
        TTimeCase{1e20f, "27777778334468815:04:32"},
        TTimeCase{-1e20f, "-27777778334468815:04:32"},
        TTimeCase{FLT_MAX, "94522874066258016614362273190143590:24:00"},
        TTimeCase{std::numeric_limits<float>::quiet_NaN(), "00:00:00"},
        TTimeCase{std::numeric_limits<float>::infinity(), "00:00:00"},
        TTimeCase{-std::numeric_limits<float>::infinity(), "00:00:00"}));

struct TProgressCase {
    int64_t Position;
    int64_t Size;
    const char* Text;
};

class ReadProgressTest : public ::testing::TestWithParam<TProgressCase> {};

TEST_P(ReadProgressTest, GivesTheExactPercent) {
    EXPECT_EQ(FormatReadProgress(GetParam().Position, GetParam().Size), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadProgressTest,
    ::testing::Values(
        TProgressCase{0, 1000, "0%"},
        TProgressCase{1000, 1000, "100%"},
        TProgressCase{575, 1000, "58%"}, // a true half rounds to the even 58
        TProgressCase{565, 1000, "56%"}, // ... and here to the even 56
        TProgressCase{23, 40, "58%"},    // 0.575 * 100 is 57.4999... in floating point
        TProgressCase{1, 3, "33%"},
        TProgressCase{2, 3, "67%"},
        TProgressCase{1, 200, "0%"},     // 0.5 rounds to the even 0
        TProgressCase{3, 200, "2%"},     // 1.5 rounds to 2
        TProgressCase{INT64_MAX, INT64_MAX, "100%"},
        TProgressCase{INT64_MAX / 2, INT64_MAX, "50%"},
        // The last position whose hundredfold fits 64 bits, and the first beyond.
        TProgressCase{INT64_MAX / 100, INT64_MAX / 100 * 2, "50%"},
        TProgressCase{INT64_MAX / 100 * 2 + 1, INT64_MAX / 100 * 4 + 2, "50%"},
        TProgressCase{INT64_MAX / 100 + 1, INT64_MAX, "1%"},
        TProgressCase{5, 0, "0%"},
        TProgressCase{-5, 100, "0%"}));

} // namespace
} // namespace orvalin
