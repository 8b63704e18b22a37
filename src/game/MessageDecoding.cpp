#include "game/MessageDecoding.h"

#include "game/GameMessage.h"
#include "messages/MessageBlock.h"

namespace orvalin {

void InstallMessageDecoding(THLDemoFile& demoFile) {
    static const TGameMessageFactory createGameMessage =
        [](const THLDemoServerMessage_39& descriptor, const THLDemoServerMessage& provisional,
           const std::string& gameDir) -> std::unique_ptr<THLDemoServerMessage> {
        return CreateGameMessage(descriptor, provisional, gameDir);
    };
    demoFile.MessageReader = [](THLDemoMacroServerMessage& frame, TMemoryStream& block,
                                THLDemoFileReadThread& thread) {
        ReadMessages(frame, block, thread, createGameMessage);
    };
}

} // namespace orvalin
