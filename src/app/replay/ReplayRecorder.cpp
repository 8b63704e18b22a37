#include "app/replay/ReplayRecorder.h"

#include "demo/DemoRecords.h"
#include "messages/full/FullDeltaMessages.h"

#include <algorithm>
#include <bitset>
#include <cmath>

namespace orvalin {

namespace {

constexpr float kInterval = 1.0f / TReplay::kSampleRate;
// Frame times are written with float precision: a step back smaller than
// this is not a new clock.
constexpr float kClockSlack = 0.01f;
// Farther than a body slides or falls on its own.
constexpr float kRespawnDistance = 64.0f;

int16_t Unit(float value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int16_t>(std::lround(std::clamp(value, -32768.0f, 32767.0f)));
}

uint16_t TurnParts(float degrees) {
    float turn = std::fmod(degrees, 360.0f);
    if (!(turn >= 0))
        turn = turn < 0 ? turn + 360.0f : 0.0f;
    return static_cast<uint16_t>(std::lround(turn * (65536.0f / 360.0f)) & 0xFFFF);
}

// "maps/de_dust2.bsp" -> "de_dust2".
std::string MapName(const std::string& mapFile) {
    std::string name = mapFile;
    if (size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bsp") == 0)
        name.resize(name.size() - 4);
    return name;
}

bool SameState(const TReplaySample& a, const TReplaySample& b) {
    return a.Flags == b.Flags && a.Team == b.Team;
}

} // namespace

void TReplayRecorder::Reset() {
    Replay = TReplay{};
    Slots = {};
    MaxPlayers = 32;
    RecorderEntity = 0;
    Time = 0;
    AnyFrame = false;
    Timed = false;
    KillsTaken = RoundsTaken = 0;
}

void TReplayRecorder::ServerInfo(const std::string& mapFile, const std::string& gameDir,
                                 uint32_t maxPlayers, uint32_t playerIndex) {
    Replay.Maps.push_back({Time, MapName(mapFile), gameDir});
    MaxPlayers = maxPlayers;
    RecorderEntity = playerIndex + 1;
    for (size_t index = 0; index < kSlots; ++index) {
        Unseen(static_cast<uint8_t>(index));
        Slots[index].Placed = false;
        Slots[index].Alive = true;
        Slots[index].DeadInView = false;
    }
}

void TReplayRecorder::PlayerInfo(uint8_t slot, const std::string& name) {
    if (slot >= kSlots)
        return;
    auto& names = TrackOf(slot).Names;
    if (names.empty() || names.back().second != name)
        names.emplace_back(Time, name);
}

void TReplayRecorder::Frame(THLDemoMacro& frame) {
    if (frame.MacroType > 1)
        return;
    auto* data = dynamic_cast<THLDemoMacroServerMessage*>(&frame);
    if (!data)
        return;
    if (AnyFrame && frame.Time + kClockSlack < Time)
        ClockRestarted(frame.Time);
    Time = std::max(frame.Time, AnyFrame ? Time : frame.Time);
    AnyFrame = true;

    int recorder = -1;
    TFrameView view;
    if (data->View(view)) {
        // The view is the recording player's own while it shows his entity
        // (the first releases do not say): a dead player's view may follow
        // another, and the loading frames show the slot the client had
        // before the serverinfo gave it one.
        const uint32_t entity = view.Entity == 0 || view.Entity == RecorderEntity ? RecorderEntity : 0;
        if (entity >= 1 && entity <= std::min<uint32_t>(MaxPlayers, kSlots)) {
            recorder = static_cast<int>(entity - 1);
            TrackOf(static_cast<uint8_t>(recorder)).Recorder = true;
            TSlot& slot = Slots[recorder];
            // The view says when the recording player lives again (a respawn
            // without a new round), once it has shown him dead: the view of
            // the frame that brings the death is from before it. While dead,
            // the view is no place of his.
            if (!slot.Alive && view.Health == 0)
                slot.ViewShowedDeath = true;
            else if (!slot.Alive && slot.ViewShowedDeath && view.Health > 0) {
                slot.Alive = true;
                slot.Changed = true;
            }
            if (slot.Alive)
                Place(slot, view.Origin[0], view.Origin[1], view.Origin[2], view.Yaw);
            else if (!slot.Seen)
                Place(slot, slot.X, slot.Y, slot.Z, slot.Yaw);
        }
    }

    for (auto& message : data->Messages) {
        if (message->Id != 40 && message->Id != 41)
            continue;
        std::unique_ptr<TPlayerPlaces> places;
        bool fullUpdate = false;
        if (auto* full = dynamic_cast<THLDemoServerMessage_40*>(message.get())) {
            places = full->TakePlayerPlaces();
            fullUpdate = true;
        } else if (auto* delta = dynamic_cast<THLDemoServerMessage_41*>(message.get())) {
            places = delta->TakePlayerPlaces();
        }
        if (!places)
            continue;
        std::bitset<kSlots> listed;
        for (const TPlayerPlace& place : *places) {
            if (place.Number < 1 || place.Number > kSlots || static_cast<int>(place.Number) - 1 == recorder)
                continue;
            listed.set(place.Number - 1);
            Entity(place);
        }
        // A full update lists every entity the recording shows.
        if (fullUpdate)
            for (size_t index = 0; index < kSlots; ++index)
                if (!listed[index] && static_cast<int>(index) != recorder)
                    Unseen(static_cast<uint8_t>(index));
    }

    for (TReplayTrack& track : Replay.Tracks) {
        TSlot& slot = Slots[track.Slot];
        if (!slot.Changed)
            continue;
        const auto& samples = track.Samples;
        Take(track.Slot, samples.empty() || !SameState(samples.back(), SampleOf(slot)));
    }
}

void TReplayRecorder::MatchChanged(const TMatch& match) {
    // A round starts with everyone alive again; not one the match opened
    // because a kill came before any start was seen.
    for (; RoundsTaken < match.Rounds.size(); ++RoundsTaken) {
        if (match.Rounds[RoundsTaken].OpenStart)
            continue;
        for (TSlot& slot : Slots)
            if (!slot.Alive) {
                slot.Alive = true;
                slot.DeadInView = false;
                slot.Changed = slot.Placed;
            }
    }
    for (; KillsTaken < match.Kills.size(); ++KillsTaken) {
        const TMatchKill& kill = match.Kills[KillsTaken];
        // The kill comes with its frame's messages, before the frame itself.
        Time = std::max(Time, kill.Time);
        TReplayKill taken;
        taken.Time = kill.Time;
        taken.Killer = kill.Killer;
        taken.Victim = kill.Victim;
        taken.Weapon = kill.Weapon;
        taken.Headshot = kill.Headshot;
        auto at = [this](uint8_t number) {
            TReplayPoint point;
            if (number >= 1 && number <= kSlots && Slots[number - 1].Placed) {
                const TSlot& slot = Slots[number - 1];
                point = {slot.X, slot.Y, slot.Z, true};
            }
            return point;
        };
        taken.KillerAt = at(kill.Killer);
        taken.VictimAt = at(kill.Victim);
        Replay.Kills.push_back(std::move(taken));
        NoteTime(kill.Time);
        if (kill.Victim >= 1 && kill.Victim <= kSlots)
            Died(static_cast<uint8_t>(kill.Victim - 1));
    }
    for (const TMatchPlayer& player : match.Players) {
        if (player.Index < 1 || player.Index > kSlots)
            continue;
        const uint8_t team = TeamIndex(player.Team);
        TSlot& slot = Slots[player.Index - 1];
        if (slot.Team != team) {
            slot.Team = team;
            slot.Changed = slot.Placed;
        }
    }
}

void TReplayRecorder::Finish() {
    for (TSlot& slot : Slots) {
        if (!slot.HasPending || slot.Track < 0)
            continue;
        auto& samples = Replay.Tracks[slot.Track].Samples;
        if (samples.empty() || slot.Pending.Time > samples.back().Time)
            samples.push_back(slot.Pending);
        slot.HasPending = false;
    }
}

void TReplayRecorder::ClockRestarted(float time) {
    // The loading part of a recording runs on a clock of its own; the places
    // it showed end where the new clock starts.
    for (TReplayTrack& track : Replay.Tracks) {
        auto& samples = track.Samples;
        samples.erase(std::find_if(samples.begin(), samples.end(),
                                   [time](const TReplaySample& s) { return s.Time > time; }),
                      samples.end());
        for (auto& name : track.Names)
            name.first = std::min(name.first, time);
    }
    for (TReplayMap& map : Replay.Maps)
        map.From = std::min(map.From, time);
    for (TSlot& slot : Slots)
        slot.HasPending = false;
    Time = time;
    Replay.FirstTime = std::min(Replay.FirstTime, time);
    Replay.LastTime = Timed ? time : Replay.LastTime;
    for (const TReplayTrack& track : Replay.Tracks)
        if (!track.Samples.empty())
            Replay.LastTime = std::max(Replay.LastTime, track.Samples.back().Time);
}

TReplayTrack& TReplayRecorder::TrackOf(uint8_t slot) {
    TSlot& state = Slots[slot];
    if (state.Track < 0) {
        state.Track = static_cast<int>(Replay.Tracks.size());
        Replay.Tracks.emplace_back().Slot = slot;
    }
    return Replay.Tracks[state.Track];
}

void TReplayRecorder::Entity(const TPlayerPlace& sent) {
    const uint8_t index = static_cast<uint8_t>(sent.Number - 1);
    if (sent.Sent & TPlayerPlace::kRemove) {
        Unseen(index);
        return;
    }
    TSlot& slot = Slots[index];
    const std::array<float, 4> place{sent.Sent & TPlayerPlace::kX ? sent.X : slot.X,
                                     sent.Sent & TPlayerPlace::kY ? sent.Y : slot.Y,
                                     sent.Sent & TPlayerPlace::kZ ? sent.Z : slot.Z,
                                     sent.Sent & TPlayerPlace::kYaw ? sent.Yaw : slot.Yaw};
    // A place needs its x and y once.
    if (!slot.Placed && (sent.Sent & (TPlayerPlace::kX | TPlayerPlace::kY)) == 0)
        return;
    // Lost from view after a death and shown again, or shown far from where
    // he fell (a respawn without a round: a corpse does not travel): the
    // player came back.
    if (!slot.Alive && slot.Placed &&
        ((!slot.Seen && !slot.DeadInView) ||
         std::hypot(place[0] - slot.X, place[1] - slot.Y) > kRespawnDistance)) {
        slot.Alive = true;
        slot.Changed = true;
    }
    if (slot.Track < 0)
        TrackOf(index);
    if (slot.Alive)
        Place(slot, place[0], place[1], place[2], place[3]);
    else if (!slot.Seen) {
        slot.Seen = true;
        slot.DeadInView = true;
        slot.Changed = true;
    }
}

void TReplayRecorder::Place(TSlot& slot, float x, float y, float z, float yaw) {
    if (!slot.Placed || !slot.Seen || slot.X != x || slot.Y != y || slot.Z != z || slot.Yaw != yaw)
        slot.Changed = true;
    slot.X = x;
    slot.Y = y;
    slot.Z = z;
    slot.Yaw = yaw;
    slot.Placed = true;
    slot.Seen = true;
}

void TReplayRecorder::Unseen(uint8_t index) {
    TSlot& slot = Slots[index];
    if (!slot.Seen)
        return;
    slot.Seen = false;
    slot.DeadInView = false;
    Take(index, true);
}

void TReplayRecorder::Died(uint8_t index) {
    TSlot& slot = Slots[index];
    // Killed again: he came back where nothing showed it (a respawn close to
    // where he fell), and lived until now.
    if (!slot.Alive) {
        slot.Alive = true;
        Take(index, true);
    }
    slot.Alive = false;
    slot.DeadInView = slot.Seen;
    slot.ViewShowedDeath = false;
    Take(index, true);
}

TReplaySample TReplayRecorder::SampleOf(const TSlot& slot) const {
    TReplaySample sample;
    sample.Time = Time;
    sample.X = Unit(slot.X);
    sample.Y = Unit(slot.Y);
    sample.Z = Unit(slot.Z);
    sample.Yaw = TurnParts(slot.Yaw);
    sample.Team = slot.Team;
    sample.Flags = static_cast<uint8_t>((slot.Alive ? TReplaySample::kAlive : 0) |
                                        (slot.Seen ? TReplaySample::kSeen : 0));
    return sample;
}

void TReplayRecorder::Take(uint8_t index, bool always) {
    TSlot& slot = Slots[index];
    if (!slot.Placed)
        return;
    slot.Changed = false;
    auto& samples = TrackOf(index).Samples;
    const TReplaySample sample = SampleOf(slot);
    if (!samples.empty()) {
        const TReplaySample& last = samples.back();
        if (!always && sample.Time - last.Time < kInterval) {
            slot.Pending = sample;
            slot.HasPending = true;
            return;
        }
        // The place held back before a pause, or before a change that is
        // always kept: without it, the line to the next sample would start
        // too early.
        if (slot.HasPending && slot.Pending.Time - last.Time >= kInterval &&
            (always || sample.Time - slot.Pending.Time > 2 * kInterval))
            samples.push_back(slot.Pending);
    }
    slot.HasPending = false;
    samples.push_back(sample);
    NoteTime(sample.Time);
}

uint8_t TReplayRecorder::TeamIndex(const std::string& team) {
    if (team.empty())
        return 0;
    auto& teams = Replay.Teams;
    for (size_t index = 1; index < teams.size(); ++index)
        if (teams[index] == team)
            return static_cast<uint8_t>(index);
    if (teams.size() >= 255)
        return 0;
    teams.push_back(team);
    return static_cast<uint8_t>(teams.size() - 1);
}

void TReplayRecorder::NoteTime(float time) {
    if (!Timed) {
        Replay.FirstTime = Replay.LastTime = time;
        Timed = true;
        return;
    }
    Replay.FirstTime = std::min(Replay.FirstTime, time);
    Replay.LastTime = std::max(Replay.LastTime, time);
}

} // namespace orvalin
