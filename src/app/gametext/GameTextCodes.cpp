/*
 * Keeps the game's text codes in one table sorted by bytes, and answers questions about them.
 * FindGameTextCode looks a code up by binary search, and IsGameTextCode checks only a code's
 * shape, whether or not the table holds it. IsChatCode tells the chat format codes apart, and
 * GameTextCodeWords turns any code into readable words. A row with a template carries the sentence
 * its code stands for, with places written "%s1", "%s2" for the formatter to fill. A chat row
 * carries no template, only the prefix put before the sender and whether a map place follows. The
 * static_assert keeps the table in the order the lookup relies on.
 */
#include "app/gametext/GameTextCodes.h"

#include "platform/text/AsciiText.h"

#include <algorithm>
#include <array>

namespace orvalin {
namespace {

// A chat row: its template stays empty and Chat is set, so the formatter builds the line from the
// prefix, the sender and what was said, not from a template. located marks the team lines whose
// third text is the sender's place on the map.
constexpr TGameTextCode Chat(std::string_view code, std::string_view prefix, bool located = false) {
    return TGameTextCode{code, {}, true, prefix, located};
}

// Sorted by code, so that a lookup halves the table. The codes Counter-Strike
// sends in its TextMsg and SayText as far as we know them; another one reads
// as its words (GameTextCodeWords).
constexpr TGameTextCode kCodes[] = {
    {"#Accept_All_Messages", "Chat from everyone is shown again."},
    {"#Accept_Radio", "Radio messages are shown again."},
    {"#Affirmative", "Affirmative."},
    {"#Alias_Not_Avail", "Your team cannot buy %s1."},
    {"#All_Hostages_Rescued", "All hostages have been rescued!"},
    {"#All_Teams_Full", "All teams are full."},
    {"#Already_Have_Helmet_Bought_Kevlar",
     "You already had a helmet: only body armour was bought."},
    {"#Already_Have_Kevlar", "You already have body armour."},
    {"#Already_Have_Kevlar_Bought_Helmet",
     "You already had body armour: only a helmet was bought."},
    {"#Already_Have_Kevlar_Helmet", "You already have body armour and a helmet."},
    {"#Already_Have_One", "You already have one."},
    {"#Auto_Team_Balance_Next_Round", "Teams will be balanced automatically next round."},
    {"#Banned_For_Killing_Teammates", "Banned for killing teammates."},
    {"#Bomb_Defused", "The bomb has been defused!"},
    {"#Bomb_Planted", "The bomb has been planted!"},
    {"#C4_Arming_Cancelled", "Arming the bomb was cancelled."},
    {"#C4_Defuse_Must_Be_On_Ground", "The bomb can only be defused standing on the ground."},
    {"#C4_Plant_At_Bomb_Spot", "The bomb can only be planted at a bomb site."},
    {"#C4_Plant_Must_Be_On_Ground", "The bomb must be planted on the ground."},
    {"#CT_cant_buy", "Counter-Terrorists cannot buy anything on this map."},
    {"#CTs_Full", "The Counter-Terrorist team is full."},
    {"#CTs_PreventEscape", "The Counter-Terrorists stopped the Terrorists from escaping!"},
    {"#CTs_Win", "Counter-Terrorists win!"},
    {"#Cannot_Be_Spectator", "This server does not allow spectators."},
    {"#Cannot_Buy_This", "You cannot buy this."},
    {"#Cannot_Carry_Anymore", "You cannot carry any more of this."},
    {"#Cannot_Switch_From_VIP", "The VIP cannot change teams."},
    {"#Cant_buy", "%s1 seconds have passed: buying is over for this round."},
    {"#Command_Not_Available", "That command is not available now."},
    {"#Cover_me", "Cover me!"},
    {"#Cstrike_Already_Own_Weapon", "You already have that weapon."},
    Chat("#Cstrike_Chat_All", ""),
    Chat("#Cstrike_Chat_AllDead", "*DEAD* "),
    Chat("#Cstrike_Chat_AllSpec", "*SPEC* "),
    Chat("#Cstrike_Chat_CT", "(Counter-Terrorist) "),
    Chat("#Cstrike_Chat_CT_Dead", "*DEAD*(Counter-Terrorist) "),
    Chat("#Cstrike_Chat_CT_Loc", "(Counter-Terrorist) ", true),
    Chat("#Cstrike_Chat_Spec", "(Spectator) "),
    Chat("#Cstrike_Chat_T", "(Terrorist) "),
    Chat("#Cstrike_Chat_T_Dead", "*DEAD*(Terrorist) "),
    Chat("#Cstrike_Chat_T_Loc", "(Terrorist) ", true),
    {"#Cstrike_Name_Change", "* %s1 changed name to %s2"},
    {"#Defusing_Bomb_With_Defuse_Kit", "Defusing the bomb with a defuse kit."},
    {"#Defusing_Bomb_Without_Defuse_Kit", "Defusing the bomb without a defuse kit."},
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
    {"#Game_kicked", "%s1 was kicked by vote."},
    {"#Game_no_timelimit", "This map has no time limit."},
    {"#Game_radio", "%s1 (radio): %s2"},
    {"#Game_radio_location", "%s1 @ %s2 (radio): %s3"},
    {"#Game_scoring", "Scores count once both teams have players."},
    {"#Game_teammate_attack", "%s1 attacked a teammate."},
    {"#Game_teammate_kills", "Teammates killed: %s1 of 3."},
    {"#Game_timelimit", "Time left on this map: %s1:%s2."},
    {"#Game_unknown_command", "Unknown command: %s1"},
    {"#Game_will_restart_in", "The game restarts in %s1 %s2."},
    {"#Game_will_restart_in_console", "The game restarts in %s1 %s2."},
    {"#Get_in_position_and_wait", "Get in position and wait for my go."},
    {"#Get_out_of_there", "Get out of there, it's going to blow!"},
    {"#Go_go_go", "Go, go, go!"},
    {"#Hold_this_position", "Hold this position."},
    {"#Hostages_Not_Rescued", "The hostages were not rescued!"},
    {"#Humans_Join_Team_CT", "Human players may only join the Counter-Terrorists on this server."},
    {"#Humans_Join_Team_T", "Human players may only join the Terrorists on this server."},
    {"#Ignore_Radio", "Radio messages are now left out."},
    {"#Ignore_broadcast_messages", "Chat is now left out."},
    {"#Ignore_broadcast_team_messages", "Chat from the other team is now left out."},
    {"#In_position", "I'm in position."},
    {"#Injured_Hostage", "You injured a hostage!"},
    {"#Killed_Hostage", "You killed a hostage!"},
    {"#Killed_Teammate", "You killed a teammate!"},
    {"#Name_change_at_respawn", "Your name changes when you respawn."},
    {"#Need_backup", "Need backup."},
    {"#Negative", "Negative."},
    {"#Not_Enough_Money", "You do not have enough money for that."},
    {"#Only_1_Team_Change", "Only one team change per round."},
    {"#Only_CT_Can_Move_Hostages", "Only Counter-Terrorists can lead hostages."},
    {"#Regroup_team", "Regroup, team."},
    {"#Report_in_team", "Report in, team."},
    {"#Reporting_in", "Reporting in."},
    {"#Roger_that", "Roger that."},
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
    {"#Spec_NoTarget", "No player to follow."},
    {"#Spec_PlayerItem", "%s1"},
    {"#Stick_together_team", "Stick together, team."},
    {"#Storm_the_front", "Storm the front!"},
    {"#Switch_To_BurstFire", "Switched to burst fire."},
    {"#Switch_To_FullAuto", "Switched to automatic fire."},
    {"#Switch_To_SemiAuto", "Switched to semi-automatic fire."},
    {"#Taking_fire", "Taking fire, need assistance!"},
    {"#Target_Bombed", "The target was bombed!"},
    {"#Target_Saved", "The target was saved!"},
    {"#Team_fall_back", "Team, fall back!"},
    {"#Terrorist_cant_buy", "Terrorists cannot buy anything on this map."},
    {"#Terrorists_Escaped", "The Terrorists escaped!"},
    {"#Terrorists_Full", "The Terrorist team is full."},
    {"#Terrorists_Not_Escaped", "The Terrorists did not escape!"},
    {"#Terrorists_Win", "Terrorists win!"},
    {"#Too_Many_CTs", "The Counter-Terrorists have too many players."},
    {"#Too_Many_Terrorists", "The Terrorists have too many players."},
    {"#VIP_Assassinated", "The VIP was assassinated!"},
    {"#VIP_Escaped", "The VIP escaped!"},
    {"#VIP_Not_Escaped", "The VIP did not escape!"},
    {"#VIP_cant_buy", "The VIP cannot buy anything."},
    {"#Weapon_Cannot_Be_Dropped", "This weapon cannot be dropped."},
    {"#Weapon_Not_Available", "This weapon is not available."},
    {"#You_take_the_point", "You take the point."},
};

// Runs at compile time: each code must sort strictly after the one before it, so a duplicate fails
// as surely as a row out of place. The order is by bytes, so capitals come before '_' and '_'
// comes before small letters: "#CT_cant_buy" precedes "#CTs_Full", which precedes
// "#Cannot_Be_Spectator".
constexpr bool Sorted() {
    for (size_t i = 1; i < std::size(kCodes); ++i)
        if (!(kCodes[i - 1].Code < kCodes[i].Code))
            return false;
    return true;
}
// Breaks the build when a row is added out of order; an unsorted table would let the lower_bound
// lookup below miss codes that are there.
static_assert(Sorted(), "the codes are sorted by their bytes");

// These range tests do not depend on the locale, so a byte above 0x7F in a demo's text never
// counts as a letter or digit.
bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
// IsUpper and IsLower are ASCII-only as well; GameTextCodeWords passes them straight to the
// standard algorithms.
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

} // namespace

// lower_bound finds the first row whose code is not less than the key, and only an exact,
// case-sensitive match is returned. So "#cts_win", or a known code with text after it, gives
// nullptr.
const TGameTextCode* FindGameTextCode(std::string_view code) {
    const auto* end = std::end(kCodes);
    const auto* found = std::lower_bound(
        std::begin(kCodes), end, code,
        [](const TGameTextCode& row, std::string_view key) { return row.Code < key; });
    return found != end && found->Code == code ? found : nullptr;
}

// Only the shape is checked: '#', an ASCII letter, then letters, digits or '_'. "#Anything_Else"
// passes though the table lacks it, while "#", "#1" and "#gg!" fail, which keeps a player's typed
// "#1" as plain text.
bool IsGameTextCode(std::string_view text) {
    if (text.size() < 2 || text[0] != '#' || !IsAsciiLetter(text[1]))
        return false;
    return std::all_of(text.begin() + 2, text.end(),
                       [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; });
}

// A known row answers by its Chat flag, so "#Cstrike_Name_Change" is not chat though it begins
// with "#Cstrike_". An unknown but well-formed code counts as chat when its first 14 bytes are
// "#Cstrike_Chat_"; substr clamps, so a shorter code just fails the comparison.
bool IsChatCode(std::string_view code) {
    if (const TGameTextCode* row = FindGameTextCode(code))
        return row->Chat;
    return IsGameTextCode(code) && code.substr(0, 14) == "#Cstrike_Chat_";
}

// Drops one leading '#' and splits on '_'. "#Not_Enough_Money" reads "Not enough money";
// "#Too_Many_CTs" reads "Too many CTs", because "CTs" has a second capital and keeps its case.
std::string GameTextCodeWords(std::string_view code) {
    if (!code.empty() && code[0] == '#')
        code.remove_prefix(1);
    std::string words;
    size_t from = 0;
    // Runs while from <= size, so the word after the last '_' is taken too. When end reaches size,
    // from moves one past it and the loop stops; an empty code gives "".
    while (from <= code.size()) {
        const size_t end = std::min(code.find('_', from), code.size());
        std::string word(code.substr(from, end - from));
        from = end + 1;
        // Leading, trailing or doubled underscores give empty words, and skipping them keeps stray
        // spaces out: "#A__B_" reads "A B".
        if (word.empty())
            continue;
        // The first word keeps its case; only later words may be lowered, and each of them is
        // preceded by one space.
        if (!words.empty()) {
            // "Enough" reads "enough"; "CT" and "VIP" stay as they are.
            const bool capitalised = IsUpper(word[0]) &&
                                     std::none_of(word.begin() + 1, word.end(), IsUpper) &&
                                     std::any_of(word.begin() + 1, word.end(), IsLower);
            if (capitalised)
                word[0] = AsciiLowerChar(word[0]);
            words.push_back(' ');
        }
        words += word;
    }
    return words;
}

} // namespace orvalin
