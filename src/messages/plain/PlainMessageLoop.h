#pragma once
// The plain decoding of a message block: the engine messages of the dispatch
// table; a block ends at the first id that neither the table nor a descriptor
// claims.

#include "demo/DemoFile.h"
#include "demo/DemoRecords.h"
#include "demo/Stream.h"
#include "messages/MessageBlock.h"

namespace orvalin {

// Replaces the frame's message list by the messages of the block (a memory
// stream holding exactly the block, at its start); see ReadMessageBlock.
void ReadMessages(THLDemoMacroServerMessage& frame, TMemoryStream& block,
                  THLDemoFileReadThread& thread, const TGameMessageFactory& createGameMessage);

} // namespace orvalin
