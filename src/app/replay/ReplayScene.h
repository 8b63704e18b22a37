#pragma once
// What the replay shows at a moment, in world coordinates: a dot for each
// player (a cross for the dead where they fell) and the kills that flash.

#include "app/replay/Replay.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvalin {

struct TReplayDot {
    uint8_t Slot = 0;
    float X = 0, Y = 0;
    float Yaw = 0; // degrees, counter-clockwise from +x
    uint8_t Team = 0;
    bool Alive = true;
    bool Recorder = false;
    // Seconds since the recording last showed the player (0 while shown).
    float Age = 0;
    const std::string* Name = nullptr; // the track's, valid while the replay is unchanged
};

struct TReplayFlash {
    float FromX = 0, FromY = 0; // the killer's position; unknown: the victim's
    float ToX = 0, ToY = 0;     // the victim's
    bool HasKiller = false;     // the killer's position is known (not the world, not himself)
    uint8_t Team = 0;           // the killer's
    bool Headshot = false;
    float Share = 0; // of the flash gone: 0 at the kill, 1 when it has faded
};

struct TReplayScene {
    std::vector<TReplayDot> Dots; // the recording player's last, drawn on top
    std::vector<TReplayFlash> Flashes;
};

// How long a kill's line stays on show.
inline constexpr float kReplayFlashSeconds = 1.0f;
// A track silent longer than this after its last sample has lost the player
// (he left, or the recording stopped showing him): he ages from there.
inline constexpr float kReplaySilence = 1.0f;

// The scene at that time, into scene (its memory kept for the next moment).
// Players of no playing team are not shown once dead.
void FillReplayScene(const TReplay& replay, double time, TReplayScene& scene);

} // namespace orvalin
