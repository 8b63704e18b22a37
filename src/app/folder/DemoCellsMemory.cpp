/*
 * Keeps, for each path, the cells and picture that the last reading of a demo gave, tagged with
 * the file's stamp, and copies those cells between a list row and a TDemoRowCells. Find returns
 * them only while the stamp still matches.
 */
#include "app/folder/DemoCellsMemory.h"

namespace orvalin {

void TReadingsOfThisRun::Remember(const std::string& path, const TDemoFileStamp& stamp, TDemoRowCells cells) {
    Readings[path] = TReading{stamp, std::move(cells)};
}

void TReadingsOfThisRun::Forget(const std::string& path) { Readings.erase(path); }

// Does nothing when from is unknown; an entry already at to is overwritten.
void TReadingsOfThisRun::Move(const std::string& from, const std::string& to) {
    auto found = Readings.find(from);
    if (found == Readings.end())
        return;
    TReading reading = std::move(found->second);
    Readings.erase(found);
    Readings[to] = std::move(reading);
}

std::optional<TDemoRowCells> TReadingsOfThisRun::Find(const std::string& path, const TDemoFileStamp& stamp) const {
    const auto found = Readings.find(path);
    if (found == Readings.end() || !(found->second.Stamp == stamp))
        return std::nullopt;
    return found->second.Cells;
}

TDemoRowCells CellsOfRow(const TDemoListRow& row, int picture) {
    return TDemoRowCells{row.SubItems[TDemoListRow::Hltv], row.SubItems[TDemoListRow::Game],
                         row.SubItems[TDemoListRow::Server], picture};
}

// Only the three cells are written, so cells.Picture never reaches the row.
void PutCellsInRow(const TDemoRowCells& cells, TDemoListRow& row) {
    row.SubItems[TDemoListRow::Hltv] = cells.Hltv;
    row.SubItems[TDemoListRow::Game] = cells.Game;
    row.SubItems[TDemoListRow::Server] = cells.Server;
}

} // namespace orvalin
