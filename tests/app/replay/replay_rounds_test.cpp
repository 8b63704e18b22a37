// The round chooser: a span per round from a few seconds before its start,
// which round a time lies in, and the times' texts.
#include "app/replay/ReplayRounds.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

TMatchRound Round(int number, float start, std::optional<float> end) {
    TMatchRound round;
    round.Number = number;
    round.Start = start;
    round.Ended = end.has_value();
    round.End = end.value_or(0);
    return round;
}

TEST(ReplayRounds, EachRoundFromItsLeadInToItsEndWithinTheRecording) {
    TMatch match;
    match.HasRounds = true;
    match.Rounds = {Round(1, 1, 40), Round(2, 41, std::nullopt), Round(3, 125, std::nullopt)};
    const std::vector<TReplayRoundChoice> choices = ReplayRoundChoices(match, 0.5, 150);
    ASSERT_EQ(choices.size(), 4u);
    const struct {
        size_t Round;
        double From, To;
        const char* Text;
    } expected[] = {{0, 0.5, 150, "Whole recording"},
                    {1, 0.5, 40,
                     "Round 1 (0:01\u2013"
                     "0:40)"},
                    {2, 38, 125,
                     "Round 2 (0:41\u2013"
                     "2:05)"},                              // not ended: up to the next start
                    {3, 122, 150, "Round 3 (2:05\u2013)"}}; // running: as far as read
    for (size_t i = 0; i < choices.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(choices[i].Round, expected[i].Round);
        EXPECT_DOUBLE_EQ(choices[i].Span.From, expected[i].From);
        EXPECT_DOUBLE_EQ(choices[i].Span.To, expected[i].To);
        EXPECT_EQ(choices[i].Text, expected[i].Text);
    }
    // Where a round's lead-in overlaps the round before, the later one.
    EXPECT_EQ(ReplayRoundAt(choices, 20), 1u);
    EXPECT_EQ(ReplayRoundAt(choices, 39), 2u);
    EXPECT_EQ(ReplayRoundAt(choices, 123), 3u);
    EXPECT_EQ(ReplayRoundAt(choices, 151), 0u);
    // A game without rounds has the whole recording alone.
    match.HasRounds = false;
    EXPECT_EQ(ReplayRoundChoices(match, 0, 10).size(), 1u);
}

TEST(ReplayRounds, OpensAFewSecondsBeforeAMomentButNotBeforeTheStart) {
    EXPECT_DOUBLE_EQ(ReplayOpenTime(50, 10), 47);
    EXPECT_DOUBLE_EQ(ReplayOpenTime(11, 10), 10);
}

TEST(ReplayRounds, TimesInMinutesAndSeconds) {
    const struct {
        double Seconds;
        const char* Text;
    } cases[] = {{0, "0:00"},       {41.9, "0:41"}, {125, "2:05"},
                 {3725, "1:02:05"}, {-3, "0:00"},   {1e300, "1000000:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(ReplayTimeText(c.Seconds), c.Text) << c.Seconds;
}

} // namespace
} // namespace orvalin
