// orvalin-cli positions FILE [--rate HZ] [--kills]: where every player was
// over the recording, one JSON object per sample (JSON Lines), in time order;
// with --kills, each kill with the places of both players among them.

#include "cli/Command.h"
#include "cli/DemoOfCommand.h"
#include "cli/JsonWriter.h"
#include "cli/OutputBuffer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace orvalin::cli {

namespace {

// Rate defaults to TReplay::kSampleRate, which is also the highest value the --rate check allows.
struct TPositionsOptions {
    std::string File;
    float Rate = TReplay::kSampleRate;
    bool Kills = false;
};

// A line to print: a sample of a track, or a kill (Track < 0).
struct TLine {
    float Time = 0;
    // Track indexes replay.Tracks. For a kill, Track is -1 and Index points into replay.Kills
    // instead of a track's Samples.
    int Track = -1;
    size_t Index = 0;
};

// Rounds to one decimal: 123.456 becomes 1234.56, which rounds to 1235 and gives 123.5.
float Tenths(float degrees) { return std::round(degrees * 10.0f) / 10.0f; }

// A team number beyond Teams falls back to entry 0, so Teams must hold at least one entry.
const std::string& TeamName(const TReplay& replay, uint8_t team) {
    return replay.Teams[team < replay.Teams.size() ? team : 0];
}

// The samples to print: no closer than 1/rate seconds per player, except
// those that change life, team or sight.
std::vector<TLine> ChooseLines(const TReplay& replay, float rate, bool kills) {
    std::vector<TLine> lines;
    // The shortest gap between printed samples of one player: rate 4 gives 0.25 s.
    const float interval = 1.0f / rate;
    for (size_t track = 0; track < replay.Tracks.size(); ++track) {
        const auto& samples = replay.Tracks[track].Samples;
        // last is the previously printed sample of this track and is reset for each track, so a
        // track's first sample is always printed.
        const TReplaySample* last = nullptr;
        for (size_t index = 0; index < samples.size(); ++index) {
            const TReplaySample& sample = samples[index];
            // A change of Flags or Team is printed however close it is to the last printed sample.
            const bool change = !last || last->Flags != sample.Flags || last->Team != sample.Team;
            // The 1e-4 slack keeps a sample that lands a hair under one interval because of float
            // rounding. With interval 0.25, the last print at 1.00 and this sample at 1.2499999,
            // the sample is printed.
            if (!change && sample.Time - last->Time < interval - 1e-4f)
                continue;
            lines.push_back({sample.Time, static_cast<int>(track), index});
            last = &sample;
        }
    }
    // Kills are appended after every sample, so among lines equal in both time and slot the stable
    // sort keeps samples first.
    if (kills)
        for (size_t index = 0; index < replay.Kills.size(); ++index)
            lines.push_back({replay.Kills[index].Time, -1, index});
    // Lines are ordered by time, then by slot. Kills take slot 256, so at an equal time they
    // follow the samples of every lower slot.
    std::stable_sort(lines.begin(), lines.end(), [&replay](const TLine& a, const TLine& b) {
        if (a.Time != b.Time)
            return a.Time < b.Time;
        const int slotA = a.Track < 0 ? 256 : replay.Tracks[a.Track].Slot;
        const int slotB = b.Track < 0 ? 256 : replay.Tracks[b.Track].Slot;
        return slotA < slotB;
    });
    return lines;
}

void WriteSample(TJsonWriter& json, const TReplay& replay, const TReplayTrack& track,
                 const TReplaySample& sample) {
    json.BeginObject();
    json.Key("type");
    json.Utf8("sample");
    json.Key("time");
    json.Float(sample.Time);
    json.Key("slot");
    json.UInt(track.Slot);
    json.Key("name");
    // The name the track had at this sample's time, not its latest one.
    json.Text(track.NameAt(sample.Time));
    json.Key("team");
    json.Text(TeamName(replay, sample.Team));
    json.Key("x");
    json.Int(sample.X);
    json.Key("y");
    json.Int(sample.Y);
    json.Key("z");
    json.Int(sample.Z);
    json.Key("yaw");
    json.Float(Tenths(sample.YawDegrees()));
    json.Key("alive");
    json.Bool(sample.Alive());
    json.Key("seen");
    json.Bool(sample.Seen());
    json.Key("recorder");
    json.Bool(track.Recorder);
    json.EndObject();
}

void WriteKillPlayer(TJsonWriter& json, const TReplay& replay, uint8_t number,
                     const TReplayPoint& at, float time) {
    // Player number 0 stands for no player and prints null; any other number n means slot n - 1.
    if (number == 0) {
        json.Null();
        return;
    }
    // The track may be missing; the name is then empty and the team falls back to entry 0.
    const TReplayTrack* track = replay.Track(static_cast<uint8_t>(number - 1));
    json.BeginObject();
    json.Key("slot");
    json.UInt(number - 1);
    json.Key("name");
    json.Text(track ? track->NameAt(time) : std::string());
    std::optional<TReplayPosition> position;
    // The player's position at the kill supplies only the team; the coordinates come from the kill
    // itself.
    if (track)
        position = replay.PositionAt(*track, time);
    json.Key("team");
    json.Text(TeamName(replay, position ? position->Team : 0));
    for (const auto& [key, value] : {std::pair{"x", at.X}, {"y", at.Y}, {"z", at.Z}}) {
        json.Key(key);
        // Each coordinate is the kill's own point rounded by lround (12.5 gives 13, -12.5 gives
        // -13), or null when the point is not Known.
        if (at.Known)
            json.Int(std::lround(value));
        else
            json.Null();
    }
    json.EndObject();
}

void WriteKill(TJsonWriter& json, const TReplay& replay, const TReplayKill& kill) {
    json.BeginObject();
    json.Key("type");
    json.Utf8("kill");
    json.Key("time");
    json.Float(kill.Time);
    json.Key("killer");
    WriteKillPlayer(json, replay, kill.Killer, kill.KillerAt, kill.Time);
    json.Key("victim");
    WriteKillPlayer(json, replay, kill.Victim, kill.VictimAt, kill.Time);
    json.Key("weapon");
    json.Text(kill.Weapon);
    json.Key("headshot");
    json.Bool(kill.Headshot);
    json.EndObject();
}

int RunPositions(const TPositionsOptions& options) {
    // Reads inline with full decoding and keeps the replay, which supplies every track, sample and
    // kill printed below.
    TDemoReading reading(TReadMode::Inline);
    reading.Decoding = TDecodingMode::Full;
    reading.KeepReplay = true;
    // When the demo cannot be read at all, nothing is printed and the run fails.
    if (!ReadDemoOfCommand(reading, options.File))
        return ExitFailure;
    // The places read before a failure are printed all the same; so is what
    // kept a file from being read at all (not a demo, a bad header).
    ReportEarlyEnd(reading, options.File);
    // When FailureText is set, ReportEarlyEnd's report stands alone and the individual ReadErrors
    // are not listed.
    if (reading.Facts().FailureText.empty())
        for (const std::string& error : reading.Facts().ReadErrors)
            PrintError(options.File + ": " + error);

    const TReplay& replay = reading.Replay();
    // Only a warning: the run goes on, printing any kills (with --kills), and ends as usual.
    if (!replay.HasPositions())
        PrintError(options.File + ": the recording holds no player positions");
    TOutputBuffer out(stdout);
    for (const TLine& line : ChooseLines(replay, options.Rate, options.Kills)) {
        // One writer per JSON line on the buffer's text. LineDone ends the line and may flush.
        TJsonWriter json(out.Line());
        if (line.Track < 0) {
            WriteKill(json, replay, replay.Kills[line.Index]);
        } else {
            const TReplayTrack& track = replay.Tracks[line.Track];
            WriteSample(json, replay, track, track.Samples[line.Index]);
        }
        out.LineDone();
    }
    return FinishOutput(out);
}

void AddPositionsCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<TPositionsOptions>();
    CLI::App* positions = app.add_subcommand(
        "positions", "Print where every player was, one JSON object per sample (JSON Lines)");
    positions->add_option("FILE", options->File, "The demo file")->required()->check(CLI::ExistingFile);
    // The lowest rate, 0.01, allows at most one sample per 100 s per player, apart from changes.
    positions
        ->add_option("--rate", options->Rate,
                     "Samples a second per player at most (up to 20; changes of life, team or "
                     "sight are always printed)")
        ->check(CLI::Range(0.01f, TReplay::kSampleRate));
    positions->add_flag("--kills", options->Kills, "Also print each kill with both players' places");
    positions->callback([options, &exitCode]() { exitCode = RunPositions(*options); });
}

const TCommandRegistration kRegistration("positions", AddPositionsCommand);

} // namespace

} // namespace orvalin::cli
