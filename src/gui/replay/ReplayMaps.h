#pragma once
// The backdrops of a replay: for each map the recording plays on, the game's
// overview of it when it is found below the game's folder, else a grid fitted
// to the positions, made when the time first reaches the map.

#include "app/replay/Replay.h"
#include "gui/replay/ReplayBackdrop.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orvalin {

class TReplayMaps {
public:
    TReplayMaps();
    ~TReplayMaps();
    // Where the game is (the options' game path, the home holding the Steam
    // libraries); a change looks for the overviews again.
    void SetGame(const std::string& gamePath, const std::filesystem::path& home);
    // The backdrop of the map played at that time, brought up to the replay's samples.
    const TReplayBackdrop& At(const TReplay& replay, double time);
    // A new reading: every backdrop goes.
    void Clear() { Backdrops.clear(); }

private:
    std::unique_ptr<TReplayBackdrop> Make(const TReplay& replay, size_t map) const;

    std::string GamePath;
    std::filesystem::path Home;
    std::vector<std::unique_ptr<TReplayBackdrop>> Backdrops; // by map; none made yet: null
    size_t MapsSeen = 0;
};

} // namespace orvalin
