#pragma once
// The full decoding of a message block: every engine message the game defines
// is decoded (so a block is normally read to its end), and a message that
// still cannot be placed (an id nobody claims, a body running past the block)
// ends the block as an unclaimed id does. Events, their order and the stop
// tests are those of the plain decoding: both run ReadMessageBlock.

#include "demo/DemoFile.h"
#include "demo/DemoRecords.h"
#include "demo/Stream.h"
#include "messages/MessageBlock.h"
#include "messages/full/FullDecodingState.h"

namespace orvalin {

void ReadMessagesFull(THLDemoMacroServerMessage& frame, TMemoryStream& block,
                      THLDemoFileReadThread& thread, const TGameMessageFactory& createGameMessage,
                      TFullDecodingState& state);

// The same with the state of the thread's reading, made on its first block
// (the thread drops it when the reading ends).
// keepPlayerPlaces: the entity lists keep their players' places (TPlayerPlace).
void ReadMessagesFull(THLDemoMacroServerMessage& frame, TMemoryStream& block,
                      THLDemoFileReadThread& thread, const TGameMessageFactory& createGameMessage,
                      bool keepPlayerPlaces = false);

} // namespace orvalin
