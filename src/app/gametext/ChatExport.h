#pragma once
// The chat of a reading: the SayText lines of the message log, each with the
// time of its frame and the name of its sender, and their export as a UTF-8
// text file (the same text `orvalin-cli chat` prints).

#include "game/GameMessage.h"
#include "game/ServerEmulation.h"

#include <optional>
#include <string>
#include <vector>

namespace orvalin {

// One chat line; the texts keep the demo's bytes until they are written.
struct TChatLine {
    std::string Time;   // the frame time as the log shows it, "hh:mm:ss"
    // Who said it: for the game's own chat (and its rename notice) its player's
    // name, as the log names players; "" for a line no player said (a
    // server's or a plugin's).
    std::string Sender;
    std::string Text;   // what was said (a format code of the game's texts written out)
    std::string Line{}; // the whole line as the Messages tab shows it, the sender named ("Alpha : gg")
};

// The chat line of a decoded SayText (the exact name) at the frame time; none
// for any other message. The sender's name is looked up now: a player who
// renames or leaves later keeps the name the line was said under.
std::optional<TChatLine> MakeChatLine(const THLGameMessage& message, float time,
                                      const THLServerEmulation& server);

// A text of the chat as the chat log writes it: converted as the window shows
// it, in UTF-8; line breaks and tabs become spaces, other control bytes are
// left out (the game's colour codes).
std::string ChatLogText(const std::string& text);

// Time, sender and text separated by tabs, in UTF-8: each text converted as
// the window shows it; line breaks and tabs inside a text become spaces, other
// control bytes are left out (the game's colour codes), so that a chat line
// stays one line of three columns.
std::string FormatChatLine(const TChatLine& line);

// Every line, each ended by "\n".
std::string ChatText(const std::vector<TChatLine>& lines);

// Writes ChatText to the file, replacing it whole. False with the reason when
// it cannot be written; a file that existed is then left as it was.
bool WriteChatFile(const std::string& path, const std::vector<TChatLine>& lines,
                   std::string& error);

} // namespace orvalin
