#include "app/gametext/ChatExport.h"

#include "platform/text/DisplayText.h"
#include "app/details/FormatDemoTime.h"
#include "app/gametext/GameMessageText.h"
#include "app/gametext/GameTextCodes.h"
#include "game/CstrikeMessages.h"
#include "game/ValveMessages.h"
#include "platform/AtomicFile.h"

namespace orvalin {
namespace {

// What either game's SayText holds.
struct TSaid {
    int Index;
    const std::string& Text;
    const std::vector<std::string>& Params;
};

std::optional<TSaid> Said(const THLGameMessage& message) {
    if (auto* c = dynamic_cast<const cstrike::gmsgSayText*>(&message))
        return TSaid{c->Index, c->Text, c->Params};
    if (auto* v = dynamic_cast<const valve::gmsgSayText*>(&message))
        return TSaid{v->Index, v->Text, v->Params};
    return std::nullopt;
}

// Who said the line, or "" for no one. The game's own chat is a chat format
// code ("#Cstrike_Chat_All"), or from Half-Life and older games a whole line
// that starts with byte 2 and holds its player's name ("\x02Alpha: hi"), as
// those games' chat shows its sender. The game's rename notice
// ("#Cstrike_Name_Change", Half-Life's "* Old changed name to Alpha") names
// the player who renamed. Any other line (a server's or a plugin's) is said by
// no one: its player number only picks the colour, and plugins use numbers
// past the players for that.
std::string SenderOf(const TSaid& said, const THLServerEmulation& server) {
    if (IsChatCode(said.Text))
        return ChatSenderName(server, said.Index, said.Params);
    const TPlayer* player = server.GetPlayer(said.Index - 1);
    const std::string name = player ? player->GetValue("name") : std::string();
    if (said.Text == "#Cstrike_Name_Change")
        return name;
    if (name.empty() || !said.Params.empty())
        return {};
    const std::string_view text = said.Text;
    if (!text.empty() && text[0] == '\x02' && text.find(name) != std::string_view::npos)
        return name;
    const std::string renamed = " changed name to " + name;
    if (text.substr(0, 2) == "* " && text.find(renamed) != std::string_view::npos)
        return name;
    return {};
}

} // namespace

std::optional<TChatLine> MakeChatLine(const THLGameMessage& message, float time,
                                      const THLServerEmulation& server) {
    if (message.MsgName != "SayText")
        return std::nullopt;
    const std::optional<TSaid> said = Said(message);
    if (!said)
        return std::nullopt;
    return TChatLine{FormatDemoTime(time), SenderOf(*said, server),
                     FormatGameMessage(message, server, TSenderName::LeftOut),
                     FormatGameMessage(message, server)};
}

std::string ChatLogText(const std::string& text) {
    // No line breaks, tabs or control bytes inside; the control characters
    // left after the conversion (DEL, C1) are left out too.
    return ReplaceControls(DemoTextToDisplayUtf8(OneLineText(text)), "");
}

std::string FormatChatLine(const TChatLine& line) {
    return line.Time + "\t" + ChatLogText(line.Sender) + "\t" + ChatLogText(line.Text);
}

std::string ChatText(const std::vector<TChatLine>& lines) {
    std::string text;
    for (const TChatLine& line : lines) {
        text += FormatChatLine(line);
        text.push_back('\n');
    }
    return text;
}

bool WriteChatFile(const std::string& path, const std::vector<TChatLine>& lines,
                   std::string& error) {
    return WriteFileAtomically(path, ChatText(lines), error);
}

} // namespace orvalin
