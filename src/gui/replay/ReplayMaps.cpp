#include "gui/replay/ReplayMaps.h"

#include "gui/replay/GridBackdrop.h"

#include <limits>

namespace orvalin {
namespace {

// The map a time lies in: the last one started by then (the first before any).
size_t MapIndexAt(const TReplay& replay, double time) {
    size_t index = 0;
    for (size_t i = 0; i < replay.Maps.size(); ++i)
        if (replay.Maps[i].From <= time)
            index = i;
    return index;
}

} // namespace

TReplayMaps::TReplayMaps() = default;
TReplayMaps::~TReplayMaps() = default;

const TReplayBackdrop& TReplayMaps::At(const TReplay& replay, double time) {
    // A map more: the one before it ends where it starts, and its positions are taken anew.
    const size_t maps = std::max<size_t>(1, replay.Maps.size());
    if (Backdrops.size() != maps || MapsSeen != replay.Maps.size()) {
        Backdrops.clear();
        Backdrops.resize(maps);
        MapsSeen = replay.Maps.size();
    }
    const size_t index = MapIndexAt(replay, time);
    std::unique_ptr<TReplayBackdrop>& backdrop = Backdrops[index];
    if (!backdrop) {
        constexpr double kEver = std::numeric_limits<double>::infinity();
        const double from = index == 0 ? -kEver : replay.Maps[index].From;
        const double to = index + 1 < replay.Maps.size() ? replay.Maps[index + 1].From : kEver;
        backdrop = std::make_unique<TGridBackdrop>(from, to);
    }
    if (auto* grid = dynamic_cast<TGridBackdrop*>(backdrop.get()))
        grid->Fit(replay);
    return *backdrop;
}

} // namespace orvalin
