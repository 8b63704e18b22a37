#pragma once
// The line text of a game message as the players saw it, written once for the
// Messages and Console tabs, `info`, `chat` and the chat export: the codes of
// the game's texts written out, the places of a format ("%s", "%s2") filled
// with the texts after it, and the game's colour codes (bytes 1 to 4) taken
// out of the text and kept as the colour of its pieces.

#include "app/details/ColouredText.h"
#include "game/GameMessage.h"
#include "game/ServerEmulation.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

// One line in pieces of one colour each (no piece is empty).
struct TGameMessageLine {
    std::vector<TTextPiece> Pieces;
    std::string Text() const;
};

// Whether a chat line names its sender (the Messages tab) or leaves the name
// out (the chat export, which has a column of its own for it).
enum class TSenderName { Shown, LeftOut };

// A text as the game formats it: format is a code of the game's texts or the
// text itself, params the texts after it, team the colour of the sender's
// team (where a colour code asks for it). A code we know is written out when
// params fill its places; an unknown one, or one its params do not fill, reads
// as its words followed by its texts ("Mod says: Alpha x"), so that no code
// shows. Texts that are codes are written out too. Places are filled only
// when there are params: a player's own "100%s" stays as typed.
TGameMessageLine FormatGameText(std::string_view format, const std::vector<std::string>& params,
                                TTextColour team, TSenderName sender = TSenderName::Shown);

// The text on one line as the game shows it: ending line breaks go, inner
// ones and tabs become spaces, colour codes and other control bytes go.
std::string OneLineText(std::string_view text);

// The text as the game's console shows it: colour codes and other control
// bytes go, line breaks and tabs stay.
std::string ConsoleText(std::string_view text);

// The team colour of player number n (1-based, as messages carry it): the team
// of the last TeamInfo recorded for it; Usual when none names a team.
TTextColour TeamColour(const THLServerEmulation& server, int number);

// The line of a game message, by its MsgName (exact case); player names come
// from the emulation ("#<number>" for a player it has not named, "(world)"
// for number 0). Kinds without a line give no pieces.
TGameMessageLine FormatGameMessageLine(const THLGameMessage& message,
                                       const THLServerEmulation& server,
                                       TSenderName sender = TSenderName::Shown);

// The line of the message recorded at this place of server.GameData (nothing
// past its end). The same as FormatGameMessageLine, except for a status text:
// it shows the values the StatusValue messages right after it give (the game
// sends them after the text), which FormatGameMessageLine finds only when the
// message is recorded.
TGameMessageLine FormatRecordedMessageLine(const THLServerEmulation& server, size_t record,
                                           TSenderName sender = TSenderName::Shown);

// The name of a chat line's sender: the name the line carries (its first
// text), else that of its player number ("#<number>" for a player the demo
// has not named; today's game leaves the name out).
std::string ChatSenderName(const THLServerEmulation& server, int number,
                           const std::vector<std::string>& params);

// FormatGameMessageLine(...).Text().
std::string FormatGameMessage(const THLGameMessage& message, const THLServerEmulation& server,
                              TSenderName sender = TSenderName::Shown);

} // namespace orvalin
