#pragma once
// Fills a TReplay while a full reading runs: the players' places from the
// entity lists of each game-data frame, the recording player's from the
// frame's view, deaths, teams and rounds from the match. Keeps at most
// TReplay::kSampleRate samples a second per player; a change of life, team or
// of whether the recording shows the player is always kept.

#include "app/match/Match.h"
#include "app/replay/Replay.h"
#include "messages/full/FullDeltaMessages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace orvalin {

class THLDemoMacro;

class TReplayRecorder {
public:
    explicit TReplayRecorder(TReplay& replay) : Replay(replay) {}

    // A new reading: the replay and the recorder start empty.
    void Reset();
    // A serverinfo: a new map (the places of the old one no longer hold), and
    // the recording player's slot (playerIndex, 0-based).
    void ServerInfo(const std::string& mapFile, const std::string& gameDir, uint32_t maxPlayers,
                    uint32_t playerIndex);
    // A slot's player (a new one, or a new name).
    void PlayerInfo(uint8_t slot, const std::string& name);
    // A frame: a game-data frame's view and the players' places its entity
    // lists kept (taken from them: the frame keeps no copy).
    void Frame(THLDemoMacro& frame);
    // The match changed: new kills, rounds and teams.
    void MatchChanged(const TMatch& match);
    // The reading ended: the samples held back are kept.
    void Finish();

private:
    static constexpr size_t kSlots = 64;

    struct TSlot {
        float X = 0, Y = 0, Z = 0, Yaw = 0;
        uint8_t Team = 0;
        bool Alive = true;
        bool Seen = false;
        bool Placed = false;  // a place is known
        bool Changed = false; // since the last sample was taken
        // Dead, and not yet lost from the recording's view since.
        bool DeadInView = false;
        bool ViewShowedDeath = false; // the recording player's view, since his death
        int Track = -1;       // index in Replay.Tracks
        bool HasPending = false;
        TReplaySample Pending; // a change held back by the sample rate
    };

    void ClockRestarted(float time);
    TReplayTrack& TrackOf(uint8_t slot);
    void Entity(const TPlayerPlace& place);
    void Place(TSlot& slot, float x, float y, float z, float yaw);
    void Unseen(uint8_t slot);
    void Died(uint8_t slot);
    void Take(uint8_t slot, bool always);
    TReplaySample SampleOf(const TSlot& slot) const;
    uint8_t TeamIndex(const std::string& team);
    void NoteTime(float time);

    TReplay& Replay;
    std::array<TSlot, kSlots> Slots{};
    uint32_t MaxPlayers = 32;
    uint32_t RecorderEntity = 0; // the recording player's entity; 0 before a serverinfo
    float Time = 0; // of the frame being read
    bool AnyFrame = false;
    bool Timed = false; // the replay's first and last times hold something
    size_t KillsTaken = 0;
    size_t RoundsTaken = 0;
};

} // namespace orvalin
