#pragma once
// Where every player was over the time of a recording: a track of samples per
// player slot, kept while a full reading runs (TReplayRecorder), with the kills
// at the positions of both players. The replay page and `orvalin-cli positions`
// present it; the rounds come from the reading's match.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvalin {

// One moment of one player, 16 bytes: world coordinates rounded to a unit
// (a map spans -4096..4096), the facing as a fraction of a turn.
struct TReplaySample {
    float Time = 0;
    int16_t X = 0, Y = 0, Z = 0;
    uint16_t Yaw = 0; // 65536 parts of a turn, counter-clockwise from +x
    uint8_t Team = 0; // index into TReplay::Teams; 0: none announced
    uint8_t Flags = 0;

    static constexpr uint8_t kAlive = 1;
    // The recording shows the player here; without it, the last position the
    // recording showed (the player left a recorder's view).
    static constexpr uint8_t kSeen = 2;

    bool Alive() const { return (Flags & kAlive) != 0; }
    bool Seen() const { return (Flags & kSeen) != 0; }
    float YawDegrees() const { return static_cast<float>(Yaw) * (360.0f / 65536.0f); }
};
static_assert(sizeof(TReplaySample) <= 16, "a sample is kept for every player 20 times a second");

// The samples of one player slot, in time order.
struct TReplayTrack {
    uint8_t Slot = 0;       // 0-based; the game's player number is Slot + 1
    bool Recorder = false;  // the recording player, from the frames' view
    std::vector<TReplaySample> Samples;
    // The slot's names over time: (from, name), in order.
    std::vector<std::pair<float, std::string>> Names;

    // The name at that time (the first one before its time), or empty.
    const std::string& NameAt(float time) const;
};

// Where a player is at a moment, for drawing.
struct TReplayPosition {
    float X = 0, Y = 0, Z = 0;
    float Yaw = 0; // degrees
    uint8_t Team = 0;
    bool Alive = true;
    bool Seen = true;
    // Seconds since the recording last showed the player (0 while seen).
    float Age = 0;
};

struct TReplayPoint {
    float X = 0, Y = 0, Z = 0;
    bool Known = false; // false: the recording held no position of that player yet
};

struct TReplayKill {
    float Time = 0;
    uint8_t Killer = 0; // the game's player number (slot + 1); 0: the world
    uint8_t Victim = 0;
    TReplayPoint KillerAt;
    TReplayPoint VictimAt;
    std::string Weapon;
    bool Headshot = false;
};

// The map a part of the recording plays on (a serverinfo starts one).
struct TReplayMap {
    float From = 0;
    std::string Name;    // "de_dust2"
    std::string GameDir; // "cstrike"
};

class TReplay {
public:
    // Samples a second per player at most (alive, seen and team changes are
    // kept beyond it).
    static constexpr float kSampleRate = 20.0f;

    std::vector<TReplayTrack> Tracks; // by slot, in the order first met
    std::vector<std::string> Teams{""}; // Teams[0] is "no team"
    std::vector<TReplayKill> Kills;
    std::vector<TReplayMap> Maps;
    float FirstTime = 0; // of the first sample (or kill)
    float LastTime = 0;  // of the last one

    bool HasPositions() const;
    // The track of a slot, or nullptr.
    const TReplayTrack* Track(uint8_t slot) const;
    // The recording player's track, or nullptr (HLTV).
    const TReplayTrack* RecorderTrack() const;
    // The map at that time, or nullptr.
    const TReplayMap* MapAt(float time) const;
    // Where the track's player is at that time: between two samples the
    // position moves on a line; none before the first sample.
    std::optional<TReplayPosition> PositionAt(const TReplayTrack& track, float time) const;
    // Bytes the samples take.
    size_t SampleBytes() const;
};

} // namespace orvalin
