#pragma once
// The user's demo library as the verbs use it: opened at its place, a notice
// about a file set aside printed on stderr.

#include "app/reading/DemoReading.h"
#include "library/Library.h"

#include <memory>
#include <string>

namespace orvalin::cli {

// The library's file: $XDG_DATA_HOME/orvalin/library.sqlite.
std::string UserLibraryPath();

// Opens the user's library; prints why and returns none when it cannot be had.
std::unique_ptr<TLibrary> OpenUserLibrary();

// Writes the entry of a complete, fully decoded reading of the file into the user's library
// (the stamp taken before the reading); a library that cannot be written to
// is told on stderr and otherwise left alone.
void RememberReading(const TDemoReading& reading, TDecodingMode decoding, const std::string& file,
                     const std::optional<TDemoFileStamp>& stamp);

} // namespace orvalin::cli
