#pragma once
// The match a demo shows: the scoreboard, the team scores, the rounds of a
// Counter-Strike match and every kill, as plain state the "Match" tab and
// orvalin-cli present. Built while the demo is read (TMatchTracker).

#include "app/match/RoundEndCodes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvalin {

// One player of the scoreboard: a slot's occupant, told apart by user id (a
// slot taken over by another player is another row).
struct TMatchPlayer {
    uint8_t Index = 0;   // the player number the game sends (slot + 1)
    uint32_t UserId = 0; // 0 when the demo never said who sat in the slot
    std::string Name;    // as last known
    std::string SteamId; // the userinfo's "*sid", when it has one
    std::string Team;    // the last TeamInfo: "TERRORIST", "CT", "SPECTATOR"...
    // As the game last announced them (ScoreInfo); none before the first.
    std::optional<int> Frags;
    std::optional<int> Deaths;
    // Counted from the kills of the demo.
    int Kills = 0;     // other players killed
    int Killed = 0;    // times killed (by anyone, the world or oneself)
    int Headshots = 0; // kills by a headshot
};

struct TMatchKill {
    float Time = 0;
    size_t Round = 0;   // 1-based position in Rounds; 0: outside any round
    uint8_t Killer = 0; // 0: the world
    uint8_t Victim = 0;
    std::string KillerName; // as known at the kill
    std::string VictimName;
    std::string Weapon;
    bool Headshot = false;
};

struct TMatchRound {
    int Number = 0; // in order through the recording, from 1 again after a restart
    float Start = 0;
    float End = 0; // valid once Ended
    // The demo (or the map) began after the round had started: its start was not seen.
    bool OpenStart = false;
    bool Ended = false;
    // Ended without a result: the demo or the map stopped first.
    bool OpenEnd = false;
    TTeamSide Winner = TTeamSide::None;
    TRoundEnd How = TRoundEnd::Unknown;
    size_t FirstKill = 0; // the round's kills are Kills[FirstKill, FirstKill + KillCount)
    size_t KillCount = 0;
};

struct TTeamScore {
    std::string Team;
    int Score = 0;
};

struct TMatch {
    bool HasRounds = false; // Counter-Strike: rounds are cut; other games: the scoreboard alone
    std::vector<TTeamScore> Teams;     // in the order first announced
    std::vector<TMatchPlayer> Players; // in the order first met
    std::vector<TMatchRound> Rounds;
    std::vector<TMatchKill> Kills;
};

} // namespace orvalin
