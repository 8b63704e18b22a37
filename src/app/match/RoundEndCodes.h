#pragma once
// How the game says that a Counter-Strike round ended or that the match
// starts again: the round-end texts (TextMsg) and radio sounds (SendAudio) it
// sends to everyone, with the winner and the way each stands for.

#include <string_view>

namespace orvalin {

enum class TTeamSide { None, Terrorists, CounterTerrorists };

enum class TRoundEnd {
    Unknown, // a winner's radio sound alone
    TargetBombed,
    BombDefused,
    AllKilled,
    HostagesRescued,
    TimeUp,
    Draw,
    Restart,
    VipEscaped,
    VipAssassinated,
    TerroristsEscaped,
    EscapePrevented,
};

struct TRoundEndCode {
    std::string_view Code; // "#Target_Bombed", "%!MRAD_terwin"...
    TTeamSide Winner;
    TRoundEnd How;
};

// The row of a TextMsg or SendAudio code (exact case), or nullptr for any
// other text. Restart codes ("#Game_Commencing", "#Game_will_restart_in")
// come back with How = Restart.
const TRoundEndCode* FindRoundEndCode(std::string_view code);

// "targetBombed", "bombDefused"... for JSON; "" for Unknown.
std::string_view RoundEndKey(TRoundEnd how);
// "Target bombed", "Bomb defused"... for the views; "" for Unknown.
std::string_view RoundEndText(TRoundEnd how);
// "TERRORIST", "CT", as the game names the teams; "" for None.
std::string_view TeamSideKey(TTeamSide side);
// "Terrorists", "Counter-Terrorists"; "" for None.
std::string_view TeamSideText(TTeamSide side);

} // namespace orvalin
