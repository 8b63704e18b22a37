#pragma once
// What changed in a listed folder between two scans: the demos that came,
// went, or changed (the game writes a demo while it records, so it grows).

#include "app/folder/DemoList.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace orvalin {

struct TDemoFolderChanges {
    std::vector<TDemoFileEntry> Added;   // in the scan's order
    std::vector<std::string> Removed;    // paths
    std::vector<TDemoFileEntry> Changed; // another size or time than listed
    bool Empty() const { return Added.empty() && Removed.empty() && Changed.empty(); }
};

// listed: the stamp of every listed file by path; found: the new scan.
TDemoFolderChanges CompareDemoFolder(const std::unordered_map<std::string, TDemoFileStamp>& listed,
                                     const std::vector<TDemoFileEntry>& found);

} // namespace orvalin
