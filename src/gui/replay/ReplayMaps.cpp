#include "gui/replay/ReplayMaps.h"

#include "app/replay/OverviewSearch.h"
#include "gui/QtText.h"
#include "gui/replay/GridBackdrop.h"
#include "gui/replay/OverviewBackdrop.h"
#include "gui/replay/OverviewImage.h"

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

void TReplayMaps::SetGame(const std::string& gamePath, const std::filesystem::path& home) {
    if (gamePath == GamePath && home == Home)
        return;
    GamePath = gamePath;
    Home = home;
    Backdrops.clear();
}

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
    if (!backdrop)
        backdrop = Make(replay, index);
    if (auto* grid = dynamic_cast<TGridBackdrop*>(backdrop.get()))
        grid->Fit(replay);
    return *backdrop;
}

std::unique_ptr<TReplayBackdrop> TReplayMaps::Make(const TReplay& replay, size_t map) const {
    constexpr double kEver = std::numeric_limits<double>::infinity();
    const double from = map == 0 ? -kEver : replay.Maps[map].From;
    const double to = map + 1 < replay.Maps.size() ? replay.Maps[map + 1].From : kEver;
    // A recording that never named its map has nothing to look for.
    if (replay.Maps.empty() || replay.Maps[map].Name.empty())
        return std::make_unique<TGridBackdrop>(from, to);
    const TReplayMap& played = replay.Maps[map];
    const TFoundOverview found = FindOverview(GamePath, played.GameDir, played.Name, Home);
    if (!found.Found())
        return std::make_unique<TGridBackdrop>(from, to,
                                               ToQString(NoOverviewText(played.Name, found)));
    TOverviewImage image = LoadOverviewImage(found.Image);
    if (image.Image.isNull())
        return std::make_unique<TGridBackdrop>(from, to, image.Problem);
    return std::make_unique<TOverviewBackdrop>(*found.Overview, std::move(image.Image));
}

} // namespace orvalin
