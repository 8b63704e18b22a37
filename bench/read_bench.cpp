// Reading throughput: the plain read of a file's bytes (a), the reading
// procedure inline with idle handlers (b), threaded with the owner running the
// hand-overs (c), and with the details presenter (d), plus full decoding.
// Inputs: the real recordings, and ORVALIN_BENCH_DATA/large.dem when the
// variable names a folder that holds one (scripts/bench writes it), and each
// repeated recording of ORVALIN_BENCH_DATA/realistic (input "rep-<name>").
#include "Readings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace orvalin::bench;

namespace {

// The recordings made by the game, not the ones cut to show an error.
std::vector<std::string> RealRecordings() {
    std::vector<std::string> paths;
    for (const char* name : {"cstrike-crossfire-weapon.dem", "cstrike-de_dust2-name-change.dem",
                             "cstrike-hltv-cs_assault.dem", "valve-c1a0-basic.dem", "valve-proto40-c2a1.dem"}) {
        const std::filesystem::path path = std::filesystem::path(ORVALIN_SHARED_DEMOS) / name;
        if (std::filesystem::exists(path))
            paths.push_back(path.string());
    }
    return paths;
}

void ReadFiles(benchmark::State& state, TReading reading, const std::vector<std::string>& paths) {
    int64_t bytes = 0;
    int64_t frames = 0;
    for (const std::string& path : paths) // the page cache holds them from here on
        RunReading(TReading::PlainRead, path);
    for (auto _ : state) {
        for (const std::string& path : paths) {
            const TReadResult result = RunReading(reading, path);
            if (!result.Failure.empty() && path.find("valve-proto40") == std::string::npos) {
                state.SkipWithError((path + ": " + result.Failure).c_str());
                return;
            }
            bytes += result.Bytes;
            frames += result.Frames;
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames_per_read"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}

struct TRegistration {
    TRegistration() {
        std::vector<std::pair<std::string, std::vector<std::string>>> inputs;
        if (const std::vector<std::string> real = RealRecordings(); !real.empty())
            inputs.emplace_back("real", real);
        if (const char* data = std::getenv("ORVALIN_BENCH_DATA")) {
            const std::filesystem::path large = std::filesystem::path(data) / "large.dem";
            if (std::filesystem::exists(large))
                inputs.emplace_back("large", std::vector<std::string>{large.string()});
            const std::filesystem::path realistic = std::filesystem::path(data) / "realistic";
            std::vector<std::filesystem::path> repeated;
            if (std::filesystem::is_directory(realistic))
                for (const auto& item : std::filesystem::directory_iterator(realistic))
                    if (item.path().extension() == ".dem")
                        repeated.push_back(item.path());
            std::sort(repeated.begin(), repeated.end());
            for (const auto& path : repeated)
                inputs.emplace_back("rep-" + path.stem().string(), std::vector<std::string>{path.string()});
        }
        for (const auto& [input, paths] : inputs)
            for (const TReadingInfo& info : kReadings)
                benchmark::RegisterBenchmark(("BM_Read/" + input + "/" + info.Name).c_str(),
                                             [reading = info.Reading, paths = paths](benchmark::State& state) {
                                                 ReadFiles(state, reading, paths);
                                             })
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond);
    }
};
const TRegistration kRegistration;

} // namespace
