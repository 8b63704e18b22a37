#pragma once
// The library as a source of a listed row's cells: a demo it knows in the
// same state shows its HLTV, Game and Server cells without being read.

#include "app/folder/DemoCellsMemory.h"
#include "library/Library.h"

namespace orvalin {

class TLibraryCells : public TDemoCellsSource {
public:
    explicit TLibraryCells(TLibrary& library) : Library(library) {}
    // None also when the library cannot be read (the cells then stay empty).
    std::optional<TDemoRowCells> Find(const std::string& path, const TDemoFileStamp& stamp) const override;

private:
    TLibrary& Library;
};

} // namespace orvalin
