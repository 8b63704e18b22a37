// The replay a full reading keeps: the places of a builder recording with
// known players, the drawing position between samples, and the real
// recordings' players.
#include "app/reading/DemoReading.h"
#include "app/replay/OverviewSearch.h"
#include "app/replay/Replay.h"
#include "messages/full/FullDeltaMessages.h"

#include "ReplayFixture.h"
#include "SharedDemos.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>

namespace orvalin {
namespace {

struct TExpected {
    float Time;
    int X, Y, Z;
    float Yaw;
    bool Alive, Seen;
};

void ExpectSamples(const TReplay& replay, uint8_t slot, const std::vector<TExpected>& expected,
                   const std::string& team) {
    const TReplayTrack* track = replay.Track(slot);
    ASSERT_NE(track, nullptr) << "slot " << int(slot);
    ASSERT_EQ(track->Samples.size(), expected.size()) << "slot " << int(slot);
    for (size_t i = 0; i < expected.size(); ++i) {
        const TReplaySample& sample = track->Samples[i];
        SCOPED_TRACE("slot " + std::to_string(slot) + " sample " + std::to_string(i));
        EXPECT_NEAR(sample.Time, expected[i].Time, 1e-4);
        EXPECT_EQ(sample.X, expected[i].X);
        EXPECT_EQ(sample.Y, expected[i].Y);
        EXPECT_EQ(sample.Z, expected[i].Z);
        EXPECT_NEAR(sample.YawDegrees(), expected[i].Yaw, 0.01);
        EXPECT_EQ(sample.Alive(), expected[i].Alive);
        EXPECT_EQ(sample.Seen(), expected[i].Seen);
        EXPECT_EQ(replay.Teams[sample.Team], team);
    }
}

std::string WriteReplayDemo(const testing::TempFolder& folder) {
    const std::string path = folder.File("replay.dem");
    EXPECT_TRUE(testsupport::ReplayDemo().WriteFile(path));
    return path;
}

TEST(Replay, FullReadingKeepsThePlacesDeathsAndTeamsOfTheBuilderRecording) {
    testing::TempFolder folder;
    TDemoReading reading;
    reading.Decoding = TDecodingMode::Full;
    reading.KeepReplay = true;
    reading.Open(WriteReplayDemo(folder));
    ASSERT_EQ(reading.Facts().FailureText, "");
    const TReplay& replay = reading.Replay();

    ASSERT_TRUE(replay.HasPositions());
    ASSERT_NE(replay.RecorderTrack(), nullptr);
    EXPECT_EQ(replay.RecorderTrack()->Slot, 0);
    EXPECT_EQ(replay.RecorderTrack()->NameAt(2.0f), "Ann");
    // The recording player from the view; the sample of the first frame
    // comes before TeamInfo told the team.
    ExpectSamples(replay, 0,
                  {{1.00f, 100, 200, -50, 90, true, true},
                   {1.10f, 120, 200, -50, 90, true, true},
                   {2.00f, 150, 200, -50, 90, true, true}},
                  "CT");
    // Bob's change at 1.02 is within a twentieth of a second: held back, then
    // replaced; dead at 2.00 where he stood; a slide of the corpse moves no
    // cross; shown far away, he is back.
    ExpectSamples(replay, 1,
                  {{1.00f, -300, 400, 10, 180, true, true},
                   {1.10f, -200, 400, 10, 180, true, true},
                   {2.00f, -200, 400, 10, 180, false, true},
                   {4.00f, 800, 400, 10, 180, true, true}},
                  "TERRORIST");
    // Cid leaves the view at 1.10 and keeps his last place.
    ExpectSamples(replay, 2,
                  {{1.00f, 1000, -1000, 0, 0, true, true}, {1.10f, 1000, -1000, 0, 0, true, false}},
                  "TERRORIST");
    EXPECT_EQ(replay.Track(1)->NameAt(1.0f), "Bob");

    ASSERT_EQ(replay.Kills.size(), 1u);
    const TReplayKill& kill = replay.Kills[0];
    EXPECT_FLOAT_EQ(kill.Time, 2.0f);
    EXPECT_EQ(kill.Killer, 1);
    EXPECT_EQ(kill.Victim, 2);
    EXPECT_EQ(kill.Weapon, "ak47");
    EXPECT_TRUE(kill.Headshot);
    ASSERT_TRUE(kill.KillerAt.Known && kill.VictimAt.Known);
    EXPECT_FLOAT_EQ(kill.KillerAt.X, 120); // the view of the frame before the kill's
    EXPECT_FLOAT_EQ(kill.VictimAt.X, -200);
    EXPECT_FLOAT_EQ(kill.VictimAt.Y, 400);

    ASSERT_EQ(replay.Maps.size(), 1u);
    EXPECT_EQ(replay.Maps[0].Name, "de_test");
    EXPECT_EQ(replay.Maps[0].GameDir, "cstrike");
    EXPECT_FLOAT_EQ(replay.FirstTime, 1.0f);
    EXPECT_FLOAT_EQ(replay.LastTime, 4.0f);

    // Between samples the dot moves on a line; an unseen player ages.
    const auto between = replay.PositionAt(*replay.Track(1), 1.05f);
    ASSERT_TRUE(between);
    EXPECT_NEAR(between->X, -250, 0.01);
    const auto lost = replay.PositionAt(*replay.Track(2), 1.6f);
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->Seen);
    EXPECT_NEAR(lost->Age, 0.5, 1e-4);
    EXPECT_FALSE(replay.PositionAt(*replay.Track(2), 0.5f));
}

// The recording's map found below the game folder, as the game writes an
// overview in either kind, and Bob's first place on its 1024x768 image.
TEST(Replay, APlayersPlaceLandsOnTheOverviewPixelOfBothKinds) {
    testing::TempFolder folder;
    TDemoReading reading;
    reading.Decoding = TDecodingMode::Full;
    reading.KeepReplay = true;
    reading.Open(WriteReplayDemo(folder));
    const TReplay& replay = reading.Replay();
    const TReplayMap* map = replay.MapAt(1.0f);
    ASSERT_NE(map, nullptr);
    const auto bob = replay.PositionAt(*replay.Track(1), 1.0f);
    ASSERT_TRUE(bob);
    ASSERT_FLOAT_EQ(bob->X, -300);
    ASSERT_FLOAT_EQ(bob->Y, 400);

    struct TCase {
        const char* Rotated;
        double X, Y; // ZOOM 2, ORIGIN 100 -200: worked out by hand
    } cases[] = {
        // (Oy + 4096/Z - y) * Z/8 = (-200 + 2048 - 400) / 4; (Ox + 3072/Z - x) * Z/8 = (100 + 1536 + 300) / 4
        {"0", 362.0, 484.0},
        // (x - Ox) * Z/8 + 512 = (-300 - 100) / 4 + 512; (Oy + 3072/Z - y) * Z/8 = (-200 + 1536 - 400) / 4
        {"1", 412.0, 234.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Rotated);
        testing::TempFolder game;
        const std::filesystem::path overviews = std::filesystem::path(game.File("cstrike")) / "overviews";
        std::filesystem::create_directories(overviews);
        std::ofstream(overviews / (map->Name + ".txt"))
            << "global\n{\n\tZOOM\t2.00\n\tORIGIN\t100.00\t-200.00\t0.00\n\tROTATED\t" << c.Rotated
            << "\n}\nlayer\n{\n\tIMAGE\t\"overviews/" << map->Name << ".bmp\"\n\tHEIGHT\t0.00\n}\n";
        std::ofstream(overviews / (map->Name + ".bmp")) << "BM";
        const TFoundOverview found = FindOverview(game.File("hl_linux"), map->GameDir, map->Name, game.File("home"));
        ASSERT_TRUE(found.Found());
        const TMapPixel pixel = OverviewPixel(*found.Overview, bob->X, bob->Y);
        EXPECT_NEAR(pixel.X, c.X, 1e-3);
        EXPECT_NEAR(pixel.Y, c.Y, 1e-3);
    }
}

TEST(Replay, OnlyAFullReadingThatAsksForItKeepsOne) {
    testing::TempFolder folder;
    const std::string path = WriteReplayDemo(folder);
    for (const auto& [decoding, keep] : {std::pair{TDecodingMode::Plain, true}, {TDecodingMode::Full, false}}) {
        TDemoReading reading;
        reading.Decoding = decoding;
        reading.KeepReplay = keep;
        reading.Open(path);
        EXPECT_TRUE(reading.Replay().Tracks.empty());
        EXPECT_TRUE(reading.Replay().Kills.empty());
    }
}

TEST(Replay, ACutRecordingReplaysAsFarAsItReads) {
    testing::TempFolder folder;
    std::vector<uint8_t> bytes = testsupport::ReplayDemo().Build();
    // Cut inside the frame at 2.00 (the death): the places before it stay.
    const std::string path = folder.File("cut.dem");
    // The death message is the only "ak47" in the file.
    const std::string weapon = "ak47";
    auto at = std::search(bytes.begin(), bytes.end(), weapon.begin(), weapon.end());
    ASSERT_NE(at, bytes.end());
    const std::vector<uint8_t> cut(bytes.begin(), at - 20);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
    }
    TDemoReading reading;
    reading.Decoding = TDecodingMode::Full;
    reading.KeepReplay = true;
    reading.Open(path);
    EXPECT_FALSE(reading.Facts().FailureText.empty() && reading.Facts().ReadErrors.empty());
    const TReplay& replay = reading.Replay();
    ASSERT_NE(replay.Track(1), nullptr);
    EXPECT_FALSE(replay.Track(1)->Samples.empty());
    EXPECT_TRUE(replay.Kills.empty());
    for (const TReplayTrack& track : replay.Tracks)
        for (const TReplaySample& sample : track.Samples)
            EXPECT_LT(sample.Time, 2.0f);
}

// Samples by hand: the line between two, the facing the short way round, a
// dead player where he fell, nothing before the first.
TEST(Replay, PositionBetweenSamples) {
    TReplay replay;
    TReplayTrack& track = replay.Tracks.emplace_back();
    auto sample = [](float time, int16_t x, float yaw, uint8_t flags) {
        TReplaySample s;
        s.Time = time;
        s.X = x;
        s.Yaw = static_cast<uint16_t>(std::lround(yaw / 360.0f * 65536.0f) & 0xFFFF);
        s.Flags = flags;
        return s;
    };
    const uint8_t alive = TReplaySample::kAlive | TReplaySample::kSeen;
    track.Samples = {sample(1.0f, 0, 350, alive), sample(2.0f, 100, 10, alive),
                     sample(3.0f, 200, 10, TReplaySample::kSeen), sample(4.0f, 300, 10, alive)};
    struct TCase {
        float Time;
        float X;
        float Yaw;
        bool Alive;
    } cases[] = {{1.0f, 0, 350, true}, {1.5f, 50, 0, true}, {1.75f, 75, 5, true},
                 {3.5f, 200, 10, false}, {9.0f, 300, 10, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Time);
        const auto position = replay.PositionAt(track, c.Time);
        ASSERT_TRUE(position);
        EXPECT_NEAR(position->X, c.X, 0.01);
        EXPECT_NEAR(std::fmod(position->Yaw + 360.0f, 360.0f), c.Yaw, 0.05);
        EXPECT_EQ(position->Alive, c.Alive);
    }
    EXPECT_FALSE(replay.PositionAt(track, 0.5f));
}

// The entity numbers whose places a recording sends, found apart from the
// recorder: every player record of every entity list that sends origin[0].
class TPlacedEntities : public TReadingListener {
public:
    std::set<int> Numbers;
    void FrameRead(const THLDemoMacro& frame, bool& /*stop*/) override {
        const auto* data = dynamic_cast<const THLDemoMacroServerMessage*>(&frame);
        if (!data)
            return;
        for (const auto& message : data->Messages) {
            std::vector<TPacketEntity> entities;
            if (const auto* full = dynamic_cast<const THLDemoServerMessage_40*>(message.get()))
                entities = full->Entities();
            else if (const auto* delta = dynamic_cast<const THLDemoServerMessage_41*>(message.get()))
                entities = delta->Entities();
            for (const TPacketEntity& entity : entities)
                if (!entity.Remove && entity.State.Find("origin[0]"))
                    Numbers.insert(entity.Number);
        }
    }
};

// The Counter-Strike recordings: every player of the Players view whose
// places the recording sends has a track; samples are in time order and no
// closer than the sample rate unless life, team or sight changed.
TEST(Replay, RealRecordingsKeepTheirPlayersPlacesInOrder) {
    size_t placedPlayers = 0;
    for (const std::string& path : test::SharedDemoFiles()) {
        if (path.find("cstrike-") == std::string::npos)
            continue;
        SCOPED_TRACE(path);
        TDemoReading reading;
        TPlacedEntities placed;
        reading.Listener = &placed;
        reading.Decoding = TDecodingMode::Full;
        reading.KeepReplay = true;
        reading.Open(path);
        const TReplay& replay = reading.Replay();
        const TReplayTrack* recorder = replay.RecorderTrack();
        // A recording made through HLTV has no recording player.
        EXPECT_EQ(recorder != nullptr, !reading.Facts().Hltv);
        for (const TPlayerFacts& player : reading.Facts().Players) {
            const bool sent = placed.Numbers.count(player.Slot + 1) > 0 || (recorder && recorder->Slot == player.Slot);
            if (!sent)
                continue;
            ++placedPlayers;
            const TReplayTrack* track = replay.Track(static_cast<uint8_t>(player.Slot));
            ASSERT_NE(track, nullptr) << player.Names.back();
            EXPECT_FALSE(track->Samples.empty()) << player.Names.back();
        }
        for (const TReplayTrack& track : replay.Tracks) {
            for (size_t i = 1; i < track.Samples.size(); ++i) {
                const TReplaySample& a = track.Samples[i - 1];
                const TReplaySample& b = track.Samples[i];
                ASSERT_LE(a.Time, b.Time);
                // The last one is where the reading ended, however soon after.
                if (a.Flags == b.Flags && a.Team == b.Team && i + 1 < track.Samples.size()) {
                    EXPECT_GE(b.Time - a.Time, 1.0f / TReplay::kSampleRate - 1e-3f)
                        << "slot " << int(track.Slot) << " at " << a.Time;
                }
            }
        }
        EXPECT_EQ(replay.Kills.size(), reading.Facts().Match.Kills.size());
    }
    // The recording made on a full server shows nine players besides the recorder's own.
    EXPECT_GE(placedPlayers, 10u);
}

} // namespace
} // namespace orvalin
