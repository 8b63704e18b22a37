/*
 * Formats the fields of the match's players and rounds for display, putting fixed placeholders
 * where a value is absent.
 */
#include "app/match/MatchText.h"

#include "app/details/FormatDemoTime.h"

namespace orvalin {

std::string MatchPlayerName(uint8_t index, const std::string& name) {
    if (index == 0)
        return "(world)";
    // Example: player number 7 with no name gives "#7".
    return name.empty() ? "#" + std::to_string(index) : name;
}

std::string RoundStartText(const TMatchRound& round) {
    return FormatDemoTime(round.Start) + (round.OpenStart ? " (open)" : "");
}

std::string RoundEndTimeText(const TMatchRound& round) {
    // A round not yet ended shows "running" whatever End holds, since End is valid only once
    // Ended.
    if (!round.Ended)
        return "running";
    return FormatDemoTime(round.End) + (round.OpenEnd ? " (open)" : "");
}

std::string RoundWinnerText(const TMatchRound& round) {
    return std::string(TeamSideText(round.Winner));
}

std::string RoundHowText(const TMatchRound& round) {
    return std::string(RoundEndText(round.How));
}

std::string ScoreText(const std::optional<int>& value) {
    // An absent count gives an empty text, so a player with no ScoreInfo yet shows a blank cell
    // rather than 0.
    return value ? std::to_string(*value) : std::string();
}

std::string MatchTeamText(const TMatchPlayer& player) {
    return player.Team.empty() ? "unknown" : player.Team;
}

} // namespace orvalin
