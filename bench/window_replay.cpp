// orvalin-window-replay: Google Benchmarks of the Replay tab on a replay of
// 32 players over ten minutes (20 samples a second each, a kill every three
// seconds, a round every two minutes), drawn at 960x640:
//   draw_frame/heat:0|1  one frame of playing at 8x (the time moves on by
//                        8/60 s a frame) painted into a picture; 60 frames
//                        a second leave 16.7 ms for each
//   seek                 the slider moved to another time and the map
//                        painted at it (the answer to a slider move)
// Run on the offscreen platform (set here unless QT_QPA_PLATFORM says
// otherwise); the usual --benchmark_* options apply.
#include "gui/replay/ReplayCanvas.h"
#include "gui/replay/ReplayPage.h"
#include "gui/replay/ReplaySlider.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>

using namespace orvalin;

namespace {

constexpr int kPlayers = 32;
constexpr float kSeconds = 600;
constexpr QSize kCanvas(960, 640);

struct TBenchReplay {
    TReplay Replay;
    TMatch Match;
};

// Players walking at a run's pace across a 5,000-unit map, turning now and then.
const TBenchReplay& BenchReplay() {
    static const TBenchReplay made = [] {
        TBenchReplay bench;
        TReplay& replay = bench.Replay;
        replay.Teams = {"", "TERRORIST", "CT"};
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0, 1);
        for (int p = 0; p < kPlayers; ++p) {
            TReplayTrack track;
            track.Slot = static_cast<uint8_t>(p);
            track.Recorder = p == 0;
            track.Names = {{0.0f, "Player number " + std::to_string(p + 1)}};
            float x = unit(random) * 5000 - 2500, y = unit(random) * 5000 - 2500,
                  heading = unit(random) * 6.28f;
            for (float t = 0; t <= kSeconds; t += 1.0f / TReplay::kSampleRate) {
                heading += (unit(random) - 0.5f) * 0.3f;
                x = std::clamp(x + std::cos(heading) * 12.5f, -2500.0f, 2500.0f);
                y = std::clamp(y + std::sin(heading) * 12.5f, -2500.0f, 2500.0f);
                TReplaySample sample;
                sample.Time = t;
                sample.X = static_cast<int16_t>(x);
                sample.Y = static_cast<int16_t>(y);
                sample.Yaw =
                    static_cast<uint16_t>(std::fmod(heading / 6.2831853f + 10.0f, 1.0f) * 65535);
                sample.Team = static_cast<uint8_t>(1 + p % 2);
                // Each player lies dead for the last 20 s of every other two minutes.
                const bool dead = static_cast<int>(t) % 240 > 220 && p % 3 == 0;
                sample.Flags =
                    static_cast<uint8_t>(TReplaySample::kSeen | (dead ? 0 : TReplaySample::kAlive));
                track.Samples.push_back(sample);
            }
            replay.Tracks.push_back(std::move(track));
        }
        for (float t = 1; t < kSeconds; t += 3) {
            TReplayKill kill;
            kill.Time = t;
            kill.Killer = static_cast<uint8_t>(1 + random() % kPlayers);
            kill.Victim = static_cast<uint8_t>(1 + random() % kPlayers);
            const auto at = [&](uint8_t player) {
                const TReplaySample& s =
                    replay.Tracks[player - 1u].Samples[static_cast<size_t>(t * 20)];
                return TReplayPoint{float(s.X), float(s.Y), 0, true};
            };
            kill.KillerAt = at(kill.Killer);
            kill.VictimAt = at(kill.Victim);
            replay.Kills.push_back(kill);
        }
        replay.FirstTime = 0;
        replay.LastTime = kSeconds;
        bench.Match.HasRounds = true;
        for (int r = 0; r < 5; ++r) {
            TMatchRound round;
            round.Number = r + 1;
            round.Start = static_cast<float>(r * 120);
            round.End = round.Start + 115;
            round.Ended = true;
            bench.Match.Rounds.push_back(round);
        }
        return bench;
    }();
    return made;
}

// A page showing the bench replay, laid out at the canvas's size.
struct TShownPage {
    TReplayPage Page;
    explicit TShownPage(bool heat) {
        Page.Source = [] {
            TReplaySource source;
            source.Replay = &BenchReplay().Replay;
            source.Match = &BenchReplay().Match;
            return source;
        };
        Page.resize(kCanvas + QSize(20, 90));
        Page.show();
        Page.ShowSource();
        Page.cbHeat->setChecked(heat);
        Page.Canvas->resize(kCanvas);
    }
};

void DrawFrame(benchmark::State& state) {
    TShownPage shown(state.range(0) != 0);
    QImage picture(kCanvas, QImage::Format_ARGB32_Premultiplied);
    double time = 0;
    for (auto _ : state) {
        time = std::fmod(time + 8.0 / 60.0, kSeconds);
        shown.Page.Canvas->SetTime(time);
        QPainter painter(&picture);
        shown.Page.Canvas->PaintReplay(painter, kCanvas);
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void Seek(benchmark::State& state) {
    TShownPage shown(false);
    QImage picture(kCanvas, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> anywhere(0, kSeconds);
    for (auto _ : state) {
        shown.Page.tbTime->setValue(TReplaySlider::ValueOf(anywhere(random)));
        QPainter painter(&picture);
        shown.Page.Canvas->PaintReplay(painter, kCanvas);
    }
}

} // namespace

BENCHMARK(DrawFrame)
    ->ArgName("heat")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Name("draw_frame");
BENCHMARK(Seek)->Unit(benchmark::kMillisecond)->Name("seek");

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!std::getenv("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
