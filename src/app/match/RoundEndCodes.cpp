/*
 * Maps the texts and radio sounds that end a Counter-Strike round to a winner and a way, and turns
 * those two enums into JSON keys and view texts. FindRoundEndCode scans the code table for an
 * exact match. The name lookups index kNames by the integer value of TRoundEnd, so the rows of
 * kNames must follow the enum's declaration order.
 */
#include "app/match/RoundEndCodes.h"

#include <array>

namespace orvalin {

namespace {

using S = TTeamSide;
using E = TRoundEnd;

// Both restart codes give no winner and the way Restart. Two radio sounds give a winner with the
// way Unknown, the value that names nothing. The size must equal the row count: extra slots would
// be empty codes, which FindRoundEndCode refuses before its scan.
const std::array<TRoundEndCode, 21> kCodes{{
    {"#Target_Bombed", S::Terrorists, E::TargetBombed},
    {"#Bomb_Defused", S::CounterTerrorists, E::BombDefused},
    {"#Terrorists_Win", S::Terrorists, E::AllKilled},
    {"#CTs_Win", S::CounterTerrorists, E::AllKilled},
    {"#Escaping_Terrorists_Neutralized", S::CounterTerrorists, E::AllKilled},
    {"#All_Hostages_Rescued", S::CounterTerrorists, E::HostagesRescued},
    {"#Hostages_Not_Rescued", S::Terrorists, E::TimeUp},
    {"#Target_Saved", S::CounterTerrorists, E::TimeUp},
    {"#Terrorists_Not_Escaped", S::CounterTerrorists, E::TimeUp},
    {"#VIP_Not_Escaped", S::Terrorists, E::TimeUp},
    {"#Round_Draw", S::None, E::Draw},
    {"#VIP_Escaped", S::CounterTerrorists, E::VipEscaped},
    {"#VIP_Assassinated", S::Terrorists, E::VipAssassinated},
    {"#Terrorists_Escaped", S::Terrorists, E::TerroristsEscaped},
    {"#CTs_PreventEscape", S::CounterTerrorists, E::EscapePrevented},
    {"#Game_Commencing", S::None, E::Restart},
    {"#Game_will_restart_in", S::None, E::Restart},
    // The radio sounds played to everyone: the winner, rarely the way.
    {"%!MRAD_terwin", S::Terrorists, E::Unknown},
    {"%!MRAD_ctwin", S::CounterTerrorists, E::Unknown},
    {"%!MRAD_rounddraw", S::None, E::Draw},
    {"%!MRAD_BOMBDEF", S::CounterTerrorists, E::BombDefused},
}};

// One row of kNames: Key for JSON, Text for the views.
struct TRoundEndName {
    std::string_view Key;
    std::string_view Text;
};

// Indexed by TRoundEnd.
const std::array<TRoundEndName, 12> kNames{{
    {"", ""},
    {"targetBombed", "Target bombed"},
    {"bombDefused", "Bomb defused"},
    {"allKilled", "All killed"},
    {"hostagesRescued", "Hostages rescued"},
    {"timeUp", "Time up"},
    {"draw", "Draw"},
    {"restart", "Restart"},
    {"vipEscaped", "VIP escaped"},
    {"vipAssassinated", "VIP assassinated"},
    {"terroristsEscaped", "Terrorists escaped"},
    {"escapePrevented", "Escape prevented"},
}};

} // namespace

const TRoundEndCode* FindRoundEndCode(std::string_view code) {
    // Every code starts with '#' or '%': most texts are turned away there.
    if (code.empty() || (code[0] != '#' && code[0] != '%'))
        return nullptr;
    // A linear scan over the rows. The pointer returned is to a static row, so it stays valid for
    // the whole run.
    for (const TRoundEndCode& row : kCodes)
        if (row.Code == code)
            return &row;
    return nullptr;
}

std::string_view RoundEndKey(TRoundEnd how) {
    // The enum's value is the row: BombDefused, value 2, gives "bombDefused", and Unknown, value
    // 0, gives "".
    return kNames[static_cast<size_t>(how)].Key;
}

std::string_view RoundEndText(TRoundEnd how) {
    return kNames[static_cast<size_t>(how)].Text;
}

std::string_view TeamSideKey(TTeamSide side) {
    switch (side) {
    case TTeamSide::Terrorists:
        return "TERRORIST";
    case TTeamSide::CounterTerrorists:
        return "CT";
    case TTeamSide::None:
        break;
    }
    // Reached for None.
    return "";
}

std::string_view TeamSideText(TTeamSide side) {
    switch (side) {
    case TTeamSide::Terrorists:
        return "Terrorists";
    case TTeamSide::CounterTerrorists:
        return "Counter-Terrorists";
    case TTeamSide::None:
        break;
    }
    return "";
}

} // namespace orvalin
