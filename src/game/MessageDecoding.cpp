/*
 * Installs the demo file's MessageReader callback, which splits each game-data block into messages
 * and has CreateGameMessage build each user message. The one-argument overload reads with
 * ReadMessages. The mode overload uses ReadMessagesFull with the captured keepPlayerPlaces flag,
 * or hands Plain to the one-argument overload.
 */
#include "game/MessageDecoding.h"

#include "game/GameMessage.h"
#include "messages/full/FullMessageLoop.h"
#include "messages/plain/PlainMessageLoop.h"

namespace orvalin {

void InstallMessageDecoding(THLDemoFile& demoFile) {
    // Static, so the reader lambda can name it without capturing and it outlives this call; it is
    // built once, on the first call.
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

void InstallMessageDecoding(THLDemoFile& demoFile, TDecodingMode mode, bool keepPlayerPlaces) {
    if (mode == TDecodingMode::Plain) {
        InstallMessageDecoding(demoFile);
        return;
    }
    static const TGameMessageFactory createGameMessage =
        [](const THLDemoServerMessage_39& descriptor, const THLDemoServerMessage& provisional,
           const std::string& gameDir) -> std::unique_ptr<THLDemoServerMessage> {
        return CreateGameMessage(descriptor, provisional, gameDir);
    };
    // keepPlayerPlaces is captured by value, so each installed reader keeps the choice made when
    // it was installed.
    demoFile.MessageReader = [keepPlayerPlaces](THLDemoMacroServerMessage& frame, TMemoryStream& block,
                                                THLDemoFileReadThread& thread) {
        ReadMessagesFull(frame, block, thread, createGameMessage, keepPlayerPlaces);
    };
}

} // namespace orvalin
