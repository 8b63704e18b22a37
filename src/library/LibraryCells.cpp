#include "library/LibraryCells.h"

namespace orvalin {

std::optional<TDemoRowCells> TLibraryCells::Find(const std::string& path, const TDemoFileStamp& stamp) const {
    std::optional<TLibraryDemo> demo;
    try {
        demo = Library.Lookup(path, stamp);
    } catch (const ELibraryError&) {
        return std::nullopt;
    }
    if (!demo)
        return std::nullopt;
    TDemoListRow row;
    for (int cell : {TDemoListRow::Hltv, TDemoListRow::Game, TDemoListRow::Server})
        row.SubItems[cell] = demo->Cells[cell];
    // A reading that failed left its text in the Server cell and the error picture.
    const int picture = demo->Cells[TDemoListRow::Server].rfind("ERROR: ", 0) == 0 ? 1 : 0;
    return CellsOfRow(row, picture);
}

} // namespace orvalin
