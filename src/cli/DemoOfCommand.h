#pragma once
// The reading a verb makes of its FILE (chat, kills): read inline, a file
// that cannot be opened said on stderr, and a reading that ended on a failure
// said there too (what was read before it is printed all the same).

#include "app/reading/DemoReading.h"

#include <string>

namespace orvalin::cli {

// Reads the file to its end; false (the error printed) when it cannot be opened.
bool ReadDemoOfCommand(TDemoReading& reading, const std::string& file);

// Prints "FILE: reading ended early: ..." when the reading ended on a failure.
void ReportEarlyEnd(const TDemoReading& reading, const std::string& file);

} // namespace orvalin::cli
