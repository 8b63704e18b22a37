#pragma once
// The codes of the game's texts that TextMsg, HudText and SayText carry
// ("#Game_join_ct", "#Terrorists_Win", "#Cstrike_Chat_All"), in plain English
// of our own. A template holds the game's places ("%s1" is the first text
// after the code) and its colour codes (1 the usual colour, 3 the team's).

#include <string>
#include <string_view>

namespace orvalin {

struct TGameTextCode {
    std::string_view Code;
    std::string_view Template;
    // A chat line: the sender's name is the first text and what was said the
    // second; Prefix comes before the name ("(Terrorist) "), and a located
    // line has the sender's place as its third text.
    bool Chat = false;
    std::string_view Prefix = {};
    bool Located = false;
};

// The row of the code (compared exactly), or nullptr for a code we do not know.
const TGameTextCode* FindGameTextCode(std::string_view code);

// Whether the text is a code of the game's texts: "#", a letter, then letters,
// digits and underscores ("#Not_Enough_Money"; not "#1" or "#go now").
bool IsGameTextCode(std::string_view text);

// Whether the code is one of the game's chat formats: a row with Chat, or one
// of its kin we do not know yet ("#Cstrike_Chat_" and more).
bool IsChatCode(std::string_view code);

// A code as words, for a code we do not know: "#Not_Enough_Money" gives
// "Not enough money" (capitalised words after the first in lower case, words
// in capitals such as "CT" kept).
std::string GameTextCodeWords(std::string_view code);

} // namespace orvalin
