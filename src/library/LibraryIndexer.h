#pragma once
// Indexing: every demo below the library folders read (as `ls --details`
// reads a demo, several at once) and its summary written to the library;
// demos whose entry still matches their file are not read again.

#include "game/MessageDecoding.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace orvalin {

// Every demo file below the folders, at any depth (folders reached through
// symbolic links are not entered), as absolute paths in byte order. Folders
// that cannot be listed are left out. walked, when given, receives every
// folder entered (each given folder that exists and those below it).
std::vector<std::string> FindDemosBelow(const std::vector<std::string>& folders,
                                        const std::atomic<bool>* stop = nullptr,
                                        std::vector<std::string>* walked = nullptr);

struct TIndexOptions {
    unsigned Jobs = 0; // demos read at once; 0: one per core
    // Every message decoded: the chat and the scores lie behind messages a plain reading stops at.
    TDecodingMode Decoding = TDecodingMode::Full;
};

struct TIndexProgress {
    size_t Done = 0;  // demos looked at so far
    size_t Total = 0; // demos to look at
};

struct TIndexResult {
    size_t Known = 0; // entries that still matched their file
    size_t Read = 0;  // demos read and written
    // "path: reason" of each demo that could not be read or written.
    std::vector<std::string> Failures;
    bool Stopped = false;
};

// Indexes the demos into the library at libraryPath (one connection per
// thread). progress is called after each demo, one call at a time, from any
// of the threads. Throws ELibraryError when the library cannot be opened.
TIndexResult IndexDemos(const std::string& libraryPath, const std::vector<std::string>& demos,
                        const TIndexOptions& options,
                        const std::function<void(const TIndexProgress&)>& progress = {},
                        const std::atomic<bool>* stop = nullptr);

} // namespace orvalin
