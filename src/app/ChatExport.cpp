#include "app/ChatExport.h"

#include "app/DisplayText.h"
#include "app/FormatDemoTime.h"
#include "game/CstrikeMessages.h"
#include "game/ValveMessages.h"
#include "platform/AtomicFile.h"

#include <string_view>

namespace orvalin {
namespace {

// What either game's SayText holds: the sender's player number, the text and
// the texts after it.
struct TSaid {
    int Sender;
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

// Today's Counter-Strike sends a chat line as a code of the game's texts with
// the sender's name (%s1) and what was said (%s2) after it; the line shows
// what the player saw, without the name (the sender column has it).
struct TChatFormat {
    std::string_view Code;
    std::string_view Prefix; // before what was said
    bool NameChange;         // "* %s1 changed name to %s2"
};

constexpr TChatFormat kChatFormats[] = {
    {"#Cstrike_Chat_All", "", false},
    {"#Cstrike_Chat_AllDead", "*DEAD* ", false},
    {"#Cstrike_Chat_AllSpec", "*SPEC* ", false},
    {"#Cstrike_Chat_CT", "(Counter-Terrorist) ", false},
    {"#Cstrike_Chat_CT_Dead", "*DEAD*(Counter-Terrorist) ", false},
    {"#Cstrike_Chat_T", "(Terrorist) ", false},
    {"#Cstrike_Chat_T_Dead", "*DEAD*(Terrorist) ", false},
    {"#Cstrike_Chat_Spec", "(Spectator) ", false},
    {"#Cstrike_Name_Change", "", true},
};

std::string SaidText(const TSaid& said) {
    if (said.Params.empty() || said.Text.empty() || said.Text[0] != '#')
        return said.Text;
    const std::string second = said.Params.size() > 1 ? said.Params[1] : std::string();
    for (const TChatFormat& format : kChatFormats) {
        if (said.Text != format.Code)
            continue;
        if (format.NameChange)
            return "* " + said.Params[0] + " changed name to " + second;
        return std::string(format.Prefix) + second;
    }
    // A code this program does not know: the code and its texts as they came.
    std::string text = said.Text;
    for (const std::string& param : said.Params)
        text += " " + param;
    return text;
}

// One column of the file: trailing line breaks go, inner ones and tabs become
// spaces, other control bytes (colour codes) are left out.
std::string OneLine(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\n' || c == '\r' || c == '\t')
            line.push_back(' ');
        else if (b >= 0x20)
            line.push_back(c);
    }
    return line;
}

} // namespace

std::optional<TChatLine> MakeChatLine(const THLGameMessage& message, float time,
                                      const THLServerEmulation& server) {
    if (message.MsgName != "SayText")
        return std::nullopt;
    const std::optional<TSaid> said = Said(message);
    if (!said)
        return std::nullopt;
    // Player numbers start at 1 on the wire, as the log's kill and score lines read them.
    return TChatLine{FormatDemoTime(time), server.GetPlayerName(said->Sender - 1), SaidText(*said)};
}

std::string FormatChatLine(const TChatLine& line) {
    // The control characters left after the conversion (DEL, C1) are left out too.
    return line.Time + "\t" + ReplaceControls(DemoTextToDisplayUtf8(OneLine(line.Sender)), "") +
           "\t" + ReplaceControls(DemoTextToDisplayUtf8(OneLine(line.Text)), "");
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
