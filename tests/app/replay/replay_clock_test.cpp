// The replay's playback clock: real time times the speed, within the span
// replayed, pausing at its end unless the span still grows.
#include "app/replay/ReplayClock.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

TEST(ReplayClock, PlaysAtItsSpeedAndPausesAtTheSpansEnd) {
    TReplayClock clock;
    clock.SetSpan(10, 20);
    EXPECT_DOUBLE_EQ(clock.Time(), 10); // kept inside the span
    clock.SetSpeed(4);
    EXPECT_FALSE(clock.Advance(1)); // paused: nothing moves
    clock.Play();
    EXPECT_TRUE(clock.Advance(0.5));
    EXPECT_DOUBLE_EQ(clock.Time(), 12);
    EXPECT_TRUE(clock.Advance(10));
    EXPECT_DOUBLE_EQ(clock.Time(), 20);
    EXPECT_FALSE(clock.Playing());
    // Play at the end starts again from the start.
    clock.Play();
    EXPECT_DOUBLE_EQ(clock.Time(), 10);
}

TEST(ReplayClock, WaitsAtTheEndOfASpanThatGrows) {
    TReplayClock clock;
    clock.SetSpan(0, 5);
    clock.Growing = true;
    clock.Seek(5);
    clock.Play();
    EXPECT_DOUBLE_EQ(clock.Time(), 5); // not sent back to the start
    EXPECT_FALSE(clock.Advance(1));
    EXPECT_TRUE(clock.Playing());
    clock.SetSpan(0, 8); // the reading has come further
    EXPECT_TRUE(clock.Advance(1));
    EXPECT_DOUBLE_EQ(clock.Time(), 6);
}

TEST(ReplayClock, StepsPauseAndStayInsideTheSpan) {
    TReplayClock clock;
    clock.SetSpan(1, 2);
    clock.Play();
    clock.Step(1);
    EXPECT_FALSE(clock.Playing());
    EXPECT_DOUBLE_EQ(clock.Time(), 1 + TReplayClock::kStep);
    clock.Step(-100);
    EXPECT_DOUBLE_EQ(clock.Time(), 1);
    clock.Seek(1e30);
    EXPECT_DOUBLE_EQ(clock.Time(), 2);
    clock.Seek(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(clock.Time(), 2);
}

TEST(ReplayClock, TakesTheNearestSpeedOffered) {
    const struct {
        float Asked, Taken;
    } cases[] = {{1, 1}, {0.1f, 0.25f}, {0.3f, 0.25f}, {3.1f, 4}, {100, 8}, {-1, 0.25f}};
    for (const auto& c : cases) {
        TReplayClock clock;
        clock.SetSpeed(c.Asked);
        EXPECT_EQ(clock.Speed(), c.Taken) << c.Asked;
    }
}

} // namespace
} // namespace orvalin
