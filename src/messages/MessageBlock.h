#pragma once
// Splits a game-data frame's message block into messages and reports each
// through the demo file's events.

#include "demo/DemoFile.h"
#include "demo/DemoRecords.h"
#include "demo/Stream.h"
#include "messages/EngineMessages.h"

#include <functional>
#include <memory>
#include <string>

namespace orvalin {

// Makes the decoder of a user message: given the descriptor whose MsgId
// matched, the provisional message (its Offset and Id are taken over) and the
// demo's game directory text. Never returns nullptr.
using TGameMessageFactory = std::function<std::unique_ptr<THLDemoServerMessage>(
    const THLDemoServerMessage_39& descriptor, const THLDemoServerMessage& provisional,
    const std::string& gameDir)>;

// The note appended to the name of a message that ends its block unclaimed:
// " - unknown message at 0x1a2b".
std::string UnknownMessageNote(uint32_t offset);
// Appends that note to a message name.
void AppendUnknownMessageNote(TMessageName& name, uint32_t offset);

// The steps both block loops share. FindDescriptor: the first descriptor
// announcing the id; nullptr when none does or when the reading was asked to
// stop. Raise: stores the message as the thread's current one
// and, when the event is attached, runs the raiser on the owner thread.
const THLDemoServerMessage_39* FindDescriptor(const THLDemoFileReadThread& thread, uint8_t id);
void Raise(THLDemoFileReadThread& thread, THLDemoServerMessage* message, bool attached,
           void (THLDemoFileReadThread::*raiser)());
// Raises OnGameMessage, then OnServerMessage, for a decoded user message.
// Nothing of the reading happens between the two, so when both are attached
// they take one hand-over.
void RaiseUserMessage(THLDemoFileReadThread& thread, THLDemoServerMessage* message);

// Replaces the frame's message list by the messages of the block (a memory
// stream holding exactly the block, at its start). Returns when the block is
// exhausted, when an unclaimed id or the loop guard ends it, or when the stop
// flag is seen. Decoding errors (EDemoReadError) pass through; messages read
// before stay in the list.
void ReadMessages(THLDemoMacroServerMessage& frame, TMemoryStream& block,
                  THLDemoFileReadThread& thread, const TGameMessageFactory& createGameMessage);

} // namespace orvalin
