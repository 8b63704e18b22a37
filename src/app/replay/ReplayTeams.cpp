/*
 * Answers the replay's team questions from its tracks and its Teams list, where index 0 stands for
 * no team.
 */
#include "app/replay/ReplayTeams.h"

#include "app/match/Scoreboard.h"
#include "platform/text/AsciiText.h"

namespace orvalin {

uint8_t ReplayTeamAt(const TReplay& replay, uint8_t player, float time) {
    if (player == 0)
        return 0;
    // Player 5 is slot 4. A player with no track has no known team.
    const TReplayTrack* track = replay.Track(static_cast<uint8_t>(player - 1));
    if (!track)
        return 0;
    const std::optional<TReplayPosition> at = replay.PositionAt(*track, time);
    if (at)
        return at->Team;
    // Killed before his first sample: the team of his first one.
    return track->Samples.empty() ? 0 : track->Samples.front().Team;
}

TTextColour ReplayTeamColour(const TReplay& replay, uint8_t team) {
    // An index past the list gets the usual colour.
    return team < replay.Teams.size() ? TeamColour(replay.Teams[team]) : TTextColour::Usual;
}

bool ReplayTeamPlays(const TReplay& replay, uint8_t team) {
    if (team == 0 || team >= replay.Teams.size())
        return false;
    // The comparison is in lower case, so "SPECTATOR" does not play either.
    const std::string name = AsciiLower(replay.Teams[team]);
    return !name.empty() && name != "spectator" && name != "unassigned";
}

} // namespace orvalin
