#pragma once
// The codes of the game's texts that TextMsg, HudText and SayText carry
// ("#Game_join_ct", "#Terrorists_Win", "#Cstrike_Chat_All"), in plain English
// of our own. A template holds the game's places ("%s1" is the first text
// after the code) and its colour codes (1 the usual colour, 3 the team's).

#include <string_view>

namespace orvalin {

struct TGameTextCode {
    std::string_view Code;
    std::string_view Template;
    // A chat line: the sender's name is the first text and what was said the
    // second; Prefix comes before the name ("(Terrorist) ").
    bool Chat = false;
    std::string_view Prefix = {};
};

// The row of the code (compared exactly), or nullptr for a code we do not know.
const TGameTextCode* FindGameTextCode(std::string_view code);

} // namespace orvalin
