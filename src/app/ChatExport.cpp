#include "app/ChatExport.h"

#include "app/DisplayText.h"
#include "app/FormatDemoTime.h"
#include "app/GameMessageText.h"
#include "game/CstrikeMessages.h"
#include "game/ValveMessages.h"
#include "platform/AtomicFile.h"

namespace orvalin {
namespace {

// The sender's player number of either game's SayText.
std::optional<int> Sender(const THLGameMessage& message) {
    if (auto* c = dynamic_cast<const cstrike::gmsgSayText*>(&message))
        return c->Index;
    if (auto* v = dynamic_cast<const valve::gmsgSayText*>(&message))
        return v->Index;
    return std::nullopt;
}

} // namespace

std::optional<TChatLine> MakeChatLine(const THLGameMessage& message, float time,
                                      const THLServerEmulation& server) {
    if (message.MsgName != "SayText")
        return std::nullopt;
    const std::optional<int> sender = Sender(message);
    if (!sender)
        return std::nullopt;
    // Player numbers start at 1 on the wire, as the log's kill and score lines read them.
    return TChatLine{FormatDemoTime(time), server.GetPlayerName(*sender - 1),
                     FormatGameMessage(message, server, TSenderName::LeftOut), FormatGameMessage(message, server)};
}

std::string FormatChatLine(const TChatLine& line) {
    // One line of three columns: no line breaks, tabs or control bytes inside; the
    // control characters left after the conversion (DEL, C1) are left out too.
    return line.Time + "\t" + ReplaceControls(DemoTextToDisplayUtf8(OneLineText(line.Sender)), "") +
           "\t" + ReplaceControls(DemoTextToDisplayUtf8(OneLineText(line.Text)), "");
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
