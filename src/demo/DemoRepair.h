#pragma once
// A repaired copy of a recording the game did not finish (it writes the
// directory only when a recording stops): the frames that can be read, in
// segments closed by end marks, and a directory as the game writes it.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace orvalin {

class EDemoRepairError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TDemoRepairResult {
    size_t Frames = 0;   // frames copied, end marks included
    size_t Segments = 0; // directory entries written
    float Duration = 0;  // the track time of the "Playback" entry
};

// Reads source as an interrupted recording and writes the copy to target
// (whole or not at all; source is only read). Throws EDemoRepairError with
// the reason when source cannot be read, has a directory, or the copy cannot
// be written.
TDemoRepairResult RepairInterruptedRecording(const std::string& source, const std::string& target);

} // namespace orvalin
