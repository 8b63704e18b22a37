#pragma once
// Opening a file to read it whole: only a regular file opens, and the open
// itself never waits (a FIFO named like a demo would block it until a writer
// came).
#include <cstdio>
#include <string>

namespace orvalin {

// The file opened for binary reads, or null when it cannot be opened or is no
// regular file (a folder, a FIFO, a device, a socket).
std::FILE* OpenRegularFileForReading(const std::string& fileName);

} // namespace orvalin
