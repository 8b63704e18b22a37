#pragma once
// Connects a demo file to the message decoding: every game-data block is split
// into engine messages and decoded user messages.

#include "demo/DemoFile.h"

namespace orvalin {

void InstallMessageDecoding(THLDemoFile& demoFile);

// How much of each block is decoded: Plain, the engine messages listed in the
// dispatch table (a block ends at the first id without a class, as with the
// overload above); Full, every message the game defines, so that blocks are
// read to their end (slower).
enum class TDecodingMode { Plain, Full };

// keepPlayerPlaces (full decoding): the entity lists keep their players'
// places for a replay.
void InstallMessageDecoding(THLDemoFile& demoFile, TDecodingMode mode, bool keepPlayerPlaces = false);

} // namespace orvalin
