#pragma once
// Builds the match from the events of a reading: the game messages that
// score (ScoreInfo, TeamInfo, TeamScore, DeathMsg), and for Counter-Strike
// the rounds, cut where the game says: a round ends with a round-end text or
// radio sound, and the next starts with the first new-round sign after it
// (ResetHUD, RoundTime, a spectators' note for every player). A restart, a
// map change or the demo's own start or end leave a round open.

#include "app/match/Match.h"
#include "app/details/MessageClock.h"
#include "game/GameMessage.h"
#include "game/ServerEmulation.h"

#include <cstdint>
#include <string_view>

namespace orvalin {

class TMatchTracker {
public:
    explicit TMatchTracker(TMatch& match) : Match(match) {}

    // A new reading: an empty match.
    void Reset();
    // The demo's game directory: rounds for "cstrike".
    void SetGame(std::string_view gameDir);
    // Each of these is true when the match changed.
    bool GameMessage(const THLGameMessage& message, float time, const THLServerEmulation& server);
    // A new serverinfo: a new map or a reconnection, so a round still running
    // stays open; the rounds go on counting.
    bool MapChange();
    // The userinfo of a slot changed: its player's name and SteamID.
    bool PlayerInfo(int32_t slot, const THLServerEmulation& server);
    // The reading ended: a round still running stays open.
    bool Finish();

private:
    TMatchPlayer* PlayerRow(uint8_t index, const THLServerEmulation& server);
    bool NewRoundSign(float time);
    bool RoundEnd(std::string_view code, float time);
    bool Kill(uint8_t killer, uint8_t victim, bool headshot, const std::string& weapon, float time,
              const THLServerEmulation& server);
    TMatchRound& StartRound(float time, bool openStart);
    void CloseOpen();
    bool Running() const { return !Match.Rounds.empty() && !Match.Rounds.back().Ended; }

    TMatch& Match;
    float LastTime = 0;
    TMessageClock Clock; // frame times start again with each segment and reconnection
    // The next round is numbered 1 (a restart).
    bool CountAgain = false;
    // The next round's start was not seen (a map change or reconnection).
    bool StartUnseen = false;
};

} // namespace orvalin
