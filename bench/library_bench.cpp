// Searching a library of 100,000 demos (generated once into the temporary
// folder and kept there): each kind of word the search field takes.

#include "library/GoneDemos.h"
#include "library/Library.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace orvalin {
namespace {

constexpr size_t kDemos = 100000;
constexpr size_t kPlayersPerDemo = 10;
constexpr size_t kChatPerDemo = 10;
constexpr size_t kPlayerPool = 40000;

const char* const kMaps[] = {"de_dust2", "de_inferno", "de_nuke", "de_train", "cs_assault", "cs_italy",
                             "de_aztec", "de_cbble", "de_prodigy", "cs_office", "de_dust", "de_mirage"};
const char* const kWords[] = {"gg", "nice", "shot", "rush", "b", "a", "long", "eco", "buy", "save", "wp",
                              "lol", "noob", "cheater", "lag", "go", "hold", "mid", "awp", "deagle"};

std::string PlayerName(size_t n) { return "[clan" + std::to_string(n % 500) + "]player" + std::to_string(n); }
std::string SteamId(size_t n) { return std::to_string(76561197960265728ull + n * 7919); }

TDemoSummary GeneratedDemo(size_t index, std::mt19937& random) {
    TDemoSummary demo;
    demo.Path = "/demos/folder" + std::to_string(index / 1000) + "/match" + std::to_string(index) + ".dem";
    demo.Stamp = {1000000 + static_cast<int64_t>(index), static_cast<int64_t>(index)};
    demo.Map = kMaps[random() % std::size(kMaps)];
    demo.ServerName = "Public server #" + std::to_string(random() % 500);
    demo.Cells[TDemoListRow::Hltv] = "No";
    demo.Cells[TDemoListRow::Game] = "cstrike";
    demo.Cells[TDemoListRow::Server] = demo.ServerName;
    demo.Duration = "00:35:00";
    for (size_t p = 0; p < kPlayersPerDemo; ++p) {
        const size_t who = random() % kPlayerPool;
        demo.Players.push_back({static_cast<uint32_t>(p + 1), PlayerName(who), SteamId(who), "CT", 10, 5});
    }
    for (size_t c = 0; c < kChatPerDemo; ++c) {
        std::string text;
        for (int w = 0; w < 5; ++w)
            text += std::string(w ? " " : "") + kWords[random() % std::size(kWords)];
        demo.Chat.push_back({"00:01:00", demo.Players[c % kPlayersPerDemo].Names, text});
    }
    return demo;
}

// The library, written the first time.
TLibrary& GeneratedLibrary() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / "orvalin-bench-library-100000.sqlite").string();
    static std::unique_ptr<TLibrary> library = [] {
        auto made = std::make_unique<TLibrary>(path);
        made->SetCacheSize(64 * 1024); // as the window keeps it
        if (made->DemoCount() < kDemos) {
            std::mt19937 random(42);
            std::vector<TDemoSummary> batch;
            for (size_t i = made->DemoCount(); i < kDemos; ++i) {
                batch.push_back(GeneratedDemo(i, random));
                if (batch.size() == 2000 || i + 1 == kDemos) {
                    made->Store(batch);
                    batch.clear();
                }
            }
        }
        return made;
    }();
    return *library;
}

void SearchLibrary(benchmark::State& state, const char* text) {
    TLibrary& library = GeneratedLibrary();
    const TLibraryQuery query = ParseLibraryQuery(text);
    size_t found = 0;
    for (auto _ : state) {
        found = library.Search(query).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["demos"] = static_cast<double>(found);
}

// What the window lists: the first 1,000 demos by path and how many match.
void SearchLibraryFirst(benchmark::State& state, const char* text) {
    TLibrary& library = GeneratedLibrary();
    const TLibraryQuery query = ParseLibraryQuery(text);
    uint64_t found = 0;
    for (auto _ : state) {
        found = library.Search(query, 1000).Total;
        benchmark::DoNotOptimize(found);
    }
    state.counters["demos"] = static_cast<double>(found);
}

// What the window and orvalin-cli run: the same, with a look at the file of each demo shown
// (here none is there, nor its folder: every one is kept and marked).
void SearchPresentFirst(benchmark::State& state, const char* text) {
    TLibrary& library = GeneratedLibrary();
    const TLibraryQuery query = ParseLibraryQuery(text);
    uint64_t found = 0;
    for (auto _ : state) {
        found = SearchPresentDemos(library, query, 1000).Total;
        benchmark::DoNotOptimize(found);
    }
    state.counters["demos"] = static_cast<double>(found);
}

// The queries scripts/bench-library also gives the window's field and orvalin-cli search.
BENCHMARK_CAPTURE(SearchLibrary, PlayerName, "player:player12345")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchLibrary, AnyWordName, "player31337")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchLibrary, SteamId, "steamid:76561198058025783")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchLibrary, SteamIdStart, "7656119805802")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchLibrary, ClanOnMap, "clan7 map:de_nuke")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchLibrary, Server, "server:\"server #123\"")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchLibrary, ChatOfAPlayer, "chat:cheater chat:deagle player:player23456")
    ->Unit(benchmark::kMillisecond);
// Words nearly every demo has (a vocabulary of 20 chat words): most of the library comes back.
BENCHMARK_CAPTURE(SearchLibrary, BroadChatAndName, "chat:cheater chat:deagle player:player2")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchLibraryFirst, ClanOnMap, "clan7 map:de_nuke")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchLibraryFirst, BroadChatAndName, "chat:cheater chat:deagle player:player2")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchPresentFirst, ClanOnMap, "clan7 map:de_nuke")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchPresentFirst, BroadChatAndName, "chat:cheater chat:deagle player:player2")
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvalin
