#pragma once
// The inputs of the reading benchmarks, written with the demo builder at bench
// time: a large demo with the mix of a real recording, and a folder of demos of
// many sizes. Nothing of it is kept in the repository.

#include "demobuilder/DemoBuilder.h"

#include <cstdint>
#include <string>

namespace orvalin::bench {

// A Counter-Strike recording of at least targetBytes: a "LOADING" segment of
// connection blocks (about connectionBytes: server info, user-message
// announcements, player settings, console texts), then a "Playback" segment
// where about 70% of the frames carry game data (blocks of 100 to 1,400 bytes:
// time, user messages, and an id that ends the block) and the rest are client
// data, weapon and view frames (types 4, 7 and 9, now and then 3 and 8).
demobuilder::TDemoBuilder RealisticDemo(uint64_t targetBytes, uint64_t connectionBytes, uint32_t seed);

// Sizes of the folder's demos: count sizes between minBytes and maxBytes,
// spread evenly on a logarithmic scale (small demos are the common ones).
struct TFolderPlan {
    uint32_t Count = 2000;
    uint64_t MinBytes = 100 * 1024;
    uint64_t MaxBytes = 5 * 1024 * 1024;
};

// Writes the demos of the plan into folder (made if missing) as
// demo0000.dem...; returns the bytes written, or -1 when a file failed.
int64_t WriteDemoFolder(const std::string& folder, const TFolderPlan& plan);

} // namespace orvalin::bench
