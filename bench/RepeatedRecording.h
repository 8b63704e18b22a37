#pragma once
// A long match made from a short real recording: its playback frames repeated
// until the file reaches a size, the rest of the recording (header, loading
// segment) as the game wrote it. What the reader meets on real files (the
// messages, their mix and their sizes) then weighs as much as in a long match.

#include <cstdint>
#include <string>
#include <vector>

namespace orvalin::bench {

// Writes out as the recording at source with the frames of its playback
// segment (all but the one that ends it) repeated until the file holds at
// least targetBytes. False, with why, when the recording does not read
// without failure or has a layout this cannot repeat.
bool WriteRepeatedRecording(const std::vector<uint8_t>& recording, const std::string& out,
                            uint64_t targetBytes, std::string& why);
bool WriteRepeatedRecording(const std::string& source, const std::string& out, uint64_t targetBytes,
                            std::string& why);

// A protocol-40 recording whose playback frames are empty game-data frames
// (13 bytes each, the smallest frame that carries a block): repeated, the
// file with the most frames for its size.
std::vector<uint8_t> EmptyFramesRecording();

} // namespace orvalin::bench
