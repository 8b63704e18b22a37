/*
 * Turns a reading's facts into the texts the summaries show. The list builders join entries with
 * ", ", and all but NameHistory append an entry only when it differs from the list's last one,
 * which LastInList cuts out after the final separator.
 */
#include "app/reading/ReadingFacts.h"

#include "app/details/FormatDemoTime.h"
#include "platform/text/AsciiText.h"

namespace orvalin {
namespace {

constexpr std::string_view kListSeparator = ", ";

// "de_dust2, cs_assault" gives "cs_assault"; a list without a separator comes back whole.
std::string_view LastInList(std::string_view list) {
    const size_t last = list.rfind(kListSeparator);
    return last == std::string_view::npos ? list : list.substr(last + kListSeparator.size());
}

// "maps/de_dust2.bsp" -> "de_dust2".
std::string MapOfFile(const std::string& mapFile) {
    const size_t slash = mapFile.find_last_of("/\\");
    std::string map = slash == std::string::npos ? mapFile : mapFile.substr(slash + 1);
    // The test lowers a copy, so "maps\\DE_AZTEC.BSP" gives "DE_AZTEC" with its case kept.
    if (AsciiLower(map).ends_with(".bsp"))
        map.resize(map.size() - 4);
    return map;
}

} // namespace

std::string NameHistory(const std::vector<std::string>& names) {
    std::string history;
    for (size_t i = 0; i < names.size(); ++i) {
        // Names {"A", "A", "B", "A"} give "A, B, A": the second A equals the history "A", the last
        // does not equal "A, B".
        if (i == 0)
            history = names[i];
        else if (history != names[i])
            history.append(kListSeparator).append(names[i]);
    }
    return history;
}

std::string SettingValue(const std::vector<std::pair<std::string, std::string>>& settings,
                         std::string_view key) {
    for (const auto& [name, value] : settings)
        if (AsciiEqualsIgnoreCase(name, key))
            return value;
    return {};
}

std::string MapsPlayed(const TReadingFacts& facts) {
    std::string maps = facts.Header ? facts.Header->Map : std::string();
    for (const TServerInfoFacts& info : facts.ServerInfos) {
        const std::string map = MapOfFile(info.MapFile);
        // Nothing is added while the list is empty, so without a header map the serverinfos' maps
        // are left out; repeats are compared without case.
        if (!map.empty() && !maps.empty() && AsciiLower(LastInList(maps)) != AsciiLower(map))
            maps.append(kListSeparator).append(map);
    }
    return maps;
}

std::string MapFilesPlayed(const TReadingFacts& facts) {
    std::string maps;
    for (const TServerInfoFacts& info : facts.ServerInfos) {
        if (maps.empty())
            maps = info.MapFile;
        else if (LastInList(maps) != info.MapFile)
            maps.append(kListSeparator).append(info.MapFile);
    }
    return maps;
}

std::string ServerGameDir(const TReadingFacts& facts) {
    if (facts.ServerInfos.empty())
        return {};
    const std::string& gameDir = facts.ServerInfos.back().GameDir;
    // The header's directory is used only when the latest serverinfo gives none, even if an
    // earlier serverinfo named one.
    return gameDir.empty() && facts.Header ? facts.Header->GameDir : gameDir;
}

std::string DurationText(const TReadingFacts& facts) {
    if (facts.Interrupted)
        return facts.LastFrameTime ? FormatDemoTime(*facts.LastFrameTime) : std::string();
    return facts.PlaybackTime ? FormatDemoTime(*facts.PlaybackTime) : std::string();
}

std::string EarlyEndText(int64_t offset, const std::string& failure) {
    return "Reading ended early at offset " + std::to_string(offset) + ": " + failure;
}

} // namespace orvalin
