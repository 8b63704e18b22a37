#pragma once
// What a listed row shows of its demo without reading it: the HLTV, Game and
// Server cells and the picture that an earlier reading gave it. A rescan of
// the folder (after the game ran, or when the folder changed) takes them back
// from here while the file is unchanged. Sources are asked in turn; the
// readings of this run are one, a database of demos read before is another.

#include "app/folder/DemoList.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace orvalin {

// The cells of a row that a reading fills, and its picture (1: read with an error).
struct TDemoRowCells {
    std::string Hltv;
    std::string Game;
    std::string Server;
    int Picture = 0;
};

class TDemoCellsSource {
public:
    virtual ~TDemoCellsSource() = default;
    // The cells known for the file at path as it was when stamped; none when
    // nothing is known of it, or only of another state of the file.
    virtual std::optional<TDemoRowCells> Find(const std::string& path, const TDemoFileStamp& stamp) const = 0;
};

// The readings of this run, one per path: the last reading of a file wins.
class TReadingsOfThisRun : public TDemoCellsSource {
public:
    void Remember(const std::string& path, const TDemoFileStamp& stamp, TDemoRowCells cells);
    void Forget(const std::string& path);
    // The file was renamed: what was read of it stays with it.
    void Move(const std::string& from, const std::string& to);
    std::optional<TDemoRowCells> Find(const std::string& path, const TDemoFileStamp& stamp) const override;

private:
    struct TReading {
        TDemoFileStamp Stamp;
        TDemoRowCells Cells;
    };
    std::unordered_map<std::string, TReading> Readings;
};

// The row's cells as a reading left them, and back.
TDemoRowCells CellsOfRow(const TDemoListRow& row, int picture);
void PutCellsInRow(const TDemoRowCells& cells, TDemoListRow& row);

} // namespace orvalin
