#include "app/ChatExport.h"

#include "app/DisplayText.h"
#include "app/FormatDemoTime.h"
#include "app/GameMessageLog.h"
#include "game/CstrikeMessages.h"
#include "game/ValveMessages.h"
#include "platform/AtomicFile.h"

#include <string_view>

namespace orvalin {
namespace {

// The sender's player number of either game's SayText.
std::optional<int> SenderNumber(const THLGameMessage& message) {
    if (auto* c = dynamic_cast<const cstrike::gmsgSayText*>(&message))
        return c->Index;
    if (auto* v = dynamic_cast<const valve::gmsgSayText*>(&message))
        return v->Index;
    return std::nullopt;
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
    const std::optional<int> sender = SenderNumber(message);
    if (!sender)
        return std::nullopt;
    // Player numbers start at 1 on the wire, as the log's kill and score lines read them.
    return TChatLine{FormatDemoTime(time), server.GetPlayerName(*sender - 1),
                     FormatGameMessage(message, server)};
}

std::string FormatChatLine(const TChatLine& line) {
    return line.Time + "\t" + DemoTextToDisplayUtf8(OneLine(line.Sender)) + "\t" +
           DemoTextToDisplayUtf8(OneLine(line.Text));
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
