/*
 * Holds the table of game text codes and finds a code's row by binary search. Each row is a #-name
 * with either a template, which may hold %s1-style places filled from a message's texts, or, for a
 * chat code, a prefix that goes before the sender's name. A static_assert checks at compile time
 * that the rows are in byte order, which the search needs.
 */
#include "app/GameTextCodes.h"

#include <algorithm>
#include <array>

namespace orvalin {
namespace {

// Chat rows have an empty template and Chat set, so the line is built from the prefix and the
// message's texts instead of filling a template.
constexpr TGameTextCode Chat(std::string_view code, std::string_view prefix) {
    return TGameTextCode{code, {}, true, prefix};
}

// Sorted by code, so that a lookup halves the table.
constexpr TGameTextCode kCodes[] = {
    {"#Affirmative", "Affirmative."},
    {"#All_Hostages_Rescued", "All hostages have been rescued!"},
    {"#All_Teams_Full", "All teams are full."},
    {"#Auto_Team_Balance_Next_Round", "Teams will be balanced automatically next round."},
    {"#Bomb_Defused", "The bomb has been defused!"},
    {"#Bomb_Planted", "The bomb has been planted!"},
    {"#C4_Arming_Cancelled", "Arming the bomb was cancelled."},
    {"#C4_Plant_At_Bomb_Spot", "The bomb can only be planted at a bomb site."},
    {"#C4_Plant_Must_Be_On_Ground", "The bomb must be planted on the ground."},
    {"#CTs_PreventEscape", "The Counter-Terrorists stopped the Terrorists from escaping!"},
    {"#CTs_Win", "Counter-Terrorists win!"},
    {"#Cover_me", "Cover me!"},
    Chat("#Cstrike_Chat_All", ""),
    Chat("#Cstrike_Chat_AllDead", "*DEAD* "),
    Chat("#Cstrike_Chat_AllSpec", "*SPEC* "),
    Chat("#Cstrike_Chat_CT", "(Counter-Terrorist) "),
    Chat("#Cstrike_Chat_CT_Dead", "*DEAD*(Counter-Terrorist) "),
    Chat("#Cstrike_Chat_Spec", "(Spectator) "),
    Chat("#Cstrike_Chat_T", "(Terrorist) "),
    Chat("#Cstrike_Chat_T_Dead", "*DEAD*(Terrorist) "),
    {"#Cstrike_Name_Change", "* %s1 changed name to %s2"},
    {"#Enemy_down", "Enemy down."},
    {"#Enemy_spotted", "Enemy spotted."},
    {"#Escaping_Terrorists_Neutralized", "The escaping Terrorists have been stopped!"},
    {"#Fire_in_the_hole", "Fire in the hole!"},
    {"#Follow_me", "Follow me."},
    {"#Game_Commencing", "The game is starting!"},
    {"#Game_bomb_drop", "%s1 dropped the bomb."},
    {"#Game_bomb_pickup", "%s1 picked up the bomb."},
    {"#Game_connected", "%s1 connected."},
    {"#Game_disconnected", "%s1 left the game."},
    {"#Game_idle_kick", "%s1 was idle too long and was kicked."},
    {"#Game_join_ct", "%s1 joins the Counter-Terrorists."},
    {"#Game_join_ct_auto", "%s1 joins the Counter-Terrorists (chosen automatically)."},
    {"#Game_join_terrorist", "%s1 joins the Terrorists."},
    {"#Game_join_terrorist_auto", "%s1 joins the Terrorists (chosen automatically)."},
    {"#Game_radio", "%s1 (radio): %s2"},
    {"#Game_scoring", "Scores count once both teams have players."},
    {"#Game_teammate_attack", "%s1 attacked a teammate."},
    {"#Game_teammate_kills", "Teammates killed: %s1 of 3."},
    {"#Game_will_restart_in", "The game restarts in %s1 %s2."},
    {"#Get_in_position_and_wait", "Get in position and wait for my go."},
    {"#Get_out_of_there", "Get out of there, it's going to blow!"},
    {"#Go_go_go", "Go, go, go!"},
    {"#Hold_this_position", "Hold this position."},
    {"#Hostages_Not_Rescued", "The hostages were not rescued!"},
    {"#In_position", "I'm in position."},
    {"#Killed_Teammate", "You killed a teammate!"},
    {"#Name_change_at_respawn", "Your name changes when you respawn."},
    {"#Need_backup", "Need backup."},
    {"#Negative", "Negative."},
    {"#Only_1_Team_Change", "Only one team change per round."},
    {"#Regroup_team", "Regroup, team."},
    {"#Report_in_team", "Report in, team."},
    {"#Reporting_in", "Reporting in."},
    {"#Round_Draw", "The round is a draw!"},
    {"#SECOND", "second"},
    {"#SECONDS", "seconds"},
    {"#Sector_clear", "Sector clear."},
    {"#Spec_Duck", "Press DUCK for the spectator menu."},
    {"#Spec_Mode1", "Spectator: locked chase camera"},
    {"#Spec_Mode2", "Spectator: free chase camera"},
    {"#Spec_Mode3", "Spectator: free look"},
    {"#Spec_Mode4", "Spectator: first person"},
    {"#Spec_Mode5", "Spectator: free map overview"},
    {"#Spec_Mode6", "Spectator: chase map overview"},
    {"#Stick_together_team", "Stick together, team."},
    {"#Storm_the_front", "Storm the front!"},
    {"#Switch_To_BurstFire", "Switched to burst fire."},
    {"#Switch_To_FullAuto", "Switched to automatic fire."},
    {"#Switch_To_SemiAuto", "Switched to semi-automatic fire."},
    {"#Taking_fire", "Taking fire, need assistance!"},
    {"#Target_Bombed", "The target was bombed!"},
    {"#Target_Saved", "The target was saved!"},
    {"#Team_fall_back", "Team, fall back!"},
    {"#Terrorists_Escaped", "The Terrorists escaped!"},
    {"#Terrorists_Win", "Terrorists win!"},
    {"#Too_Many_CTs", "The Counter-Terrorists have too many players."},
    {"#Too_Many_Terrorists", "The Terrorists have too many players."},
    {"#VIP_Assassinated", "The VIP was assassinated!"},
    {"#VIP_Escaped", "The VIP escaped!"},
    {"#You_take_the_point", "You take the point."},
};

// Strict less-than on each neighbouring pair, so a duplicate code fails too. The order is by
// bytes, so capitals come before small letters: #SECONDS sits before #Sector_clear and #CTs_Win
// before #Cover_me, and a new row must go where that order puts it.
constexpr bool Sorted() {
    for (size_t i = 1; i < std::size(kCodes); ++i)
        if (!(kCodes[i - 1].Code < kCodes[i].Code))
            return false;
    return true;
}
// A table out of order stops the build instead of making lookups miss.
static_assert(Sorted(), "the codes are sorted by their bytes");

} // namespace

const TGameTextCode* FindGameTextCode(std::string_view code) {
    const auto* end = std::end(kCodes);
    // lower_bound uses the same byte comparison as the sort check, so it lands on the first row
    // that is not before code.
    const auto* found = std::lower_bound(
        std::begin(kCodes), end, code,
        [](const TGameTextCode& row, std::string_view key) { return row.Code < key; });
    // Only an exact match is returned: a near name such as #Game_connecte lands on #Game_connected
    // and gives nullptr, as does any code past the last row.
    return found != end && found->Code == code ? found : nullptr;
}

} // namespace orvalin
