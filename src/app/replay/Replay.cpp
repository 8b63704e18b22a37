/*
 * Answers questions about a recording at a given time: which track belongs to a slot, which map
 * and name apply, and where a player stands. PositionAt binary-searches the track's samples for
 * the last one at or before the time. It moves on a straight line to the next sample only when
 * both samples are seen and alive, and otherwise holds the earlier place. The binary searches in
 * NameAt and PositionAt need Names and Samples kept in time order.
 */
#include "app/replay/Replay.h"

#include <algorithm>
#include <cmath>

namespace orvalin {

namespace {

const std::string kNoName;

// The turn between two facings the short way round, in degrees.
float YawBetween(float from, float to, float share) {
    // Adding 540 keeps the fmod argument positive, so turn lands in [-180, 180). For example, from
    // 350 to 10 gives fmod(200, 360) - 180 = 20, a 20-degree turn through 0 rather than 340 back.
    float turn = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    float yaw = from + turn * share;
    // Turning backwards past 0 goes negative. For example, from 10 to 350 with share 1 gives 10 -
    // 20 = -10, which becomes 350.
    if (yaw < 0)
        yaw += 360.0f;
    // Turning forwards can reach 360, as in 350 + 20 * 0.5 = 360, which wraps to 0.
    return std::fmod(yaw, 360.0f);
}

TReplayPosition PositionOf(const TReplaySample& sample) {
    TReplayPosition position;
    position.X = sample.X;
    position.Y = sample.Y;
    position.Z = sample.Z;
    position.Yaw = sample.YawDegrees();
    position.Team = sample.Team;
    position.Alive = sample.Alive();
    position.Seen = sample.Seen();
    return position;
}

} // namespace

const std::string& TReplayTrack::NameAt(float time) const {
    if (Names.empty())
        return kNoName;
    // Finds the first name starting strictly after the time. With names at 0 "a" and 5 "b", time 5
    // returns "b", because a name applies from its own start time.
    auto after = std::upper_bound(Names.begin(), Names.end(), time,
                                  [](float t, const auto& name) { return t < name.first; });
    // A time before the first name's start still returns the first name rather than an empty one.
    return after == Names.begin() ? Names.front().second : std::prev(after)->second;
}

bool TReplay::HasPositions() const {
    return std::any_of(Tracks.begin(), Tracks.end(), [](const TReplayTrack& track) { return !track.Samples.empty(); });
}

const TReplayTrack* TReplay::Track(uint8_t slot) const {
    for (const TReplayTrack& track : Tracks)
        if (track.Slot == slot)
            return &track;
    return nullptr;
}

const TReplayTrack* TReplay::RecorderTrack() const {
    for (const TReplayTrack& track : Tracks)
        if (track.Recorder)
            return &track;
    return nullptr;
}

const TReplayMap* TReplay::MapAt(float time) const {
    // Starts from the first map, so a time before every From still gets a map. The loop then keeps
    // the last map in list order whose From is at or before the time.
    const TReplayMap* found = Maps.empty() ? nullptr : &Maps.front();
    for (const TReplayMap& map : Maps)
        if (map.From <= time)
            found = &map;
    return found;
}

std::optional<TReplayPosition> TReplay::PositionAt(const TReplayTrack& track, float time) const {
    const std::vector<TReplaySample>& samples = track.Samples;
    // after is the first sample strictly later than the time, so a time equal to a sample's time
    // uses that sample as before.
    auto after = std::upper_bound(samples.begin(), samples.end(), time,
                                  [](float t, const TReplaySample& sample) { return t < sample.Time; });
    // No sample at or before the time means the player has no position yet.
    if (after == samples.begin())
        return std::nullopt;
    const TReplaySample& before = *std::prev(after);
    TReplayPosition position = PositionOf(before);
    // An unseen sample holds the last place shown; Age counts the seconds since that sample.
    if (!before.Seen()) {
        position.Age = time - before.Time;
        return position;
    }
    // A dead player stays where he fell; an unseen one where he was last seen.
    if (after == samples.end() || !before.Alive() || !after->Seen() || !after->Alive())
        return position;
    const float span = after->Time - before.Time;
    // The zero check stops samples with equal times from dividing by zero. For example, with
    // before at 1.00, after at 1.05 and time 1.02, share is 0.4.
    const float share = span > 0 ? (time - before.Time) / span : 0.0f;
    position.X += (after->X - before.X) * share;
    position.Y += (after->Y - before.Y) * share;
    position.Z += (after->Z - before.Z) * share;
    position.Yaw = YawBetween(before.YawDegrees(), after->YawDegrees(), share);
    return position;
}

// Counts each vector's capacity rather than its size, so memory reserved but not yet filled is
// included.
size_t TReplay::SampleBytes() const {
    size_t bytes = 0;
    for (const TReplayTrack& track : Tracks)
        bytes += track.Samples.capacity() * sizeof(TReplaySample);
    return bytes;
}

} // namespace orvalin
