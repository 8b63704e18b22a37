#pragma once
// Connects a demo file to the message decoding: every game-data block is split
// into engine messages and decoded user messages.

#include "demo/DemoFile.h"

namespace orvalin {

void InstallMessageDecoding(THLDemoFile& demoFile);

} // namespace orvalin
