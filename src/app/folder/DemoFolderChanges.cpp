/*
 * Compares a fresh scan with the listed stamps by path. An unknown path counts as added, a known
 * path with another size or modification time counts as changed, and a listed path missing from
 * the scan counts as removed.
 */
#include "app/folder/DemoFolderChanges.h"

#include <algorithm>
#include <unordered_set>

namespace orvalin {

TDemoFolderChanges CompareDemoFolder(const std::unordered_map<std::string, TDemoFileStamp>& listed,
                                     const std::vector<TDemoFileEntry>& found) {
    TDemoFolderChanges changes;
    std::unordered_set<std::string> present;
    for (const TDemoFileEntry& file : found) {
        present.insert(file.Path);
        const auto known = listed.find(file.Path);
        if (known == listed.end())
            changes.Added.push_back(file);
        else if (!(known->second == StampOf(file)))
            changes.Changed.push_back(file);
    }
    for (const auto& [path, stamp] : listed)
        if (!present.contains(path))
            changes.Removed.push_back(path);
    // The map has no order of its own; the caller's list does.
    std::sort(changes.Removed.begin(), changes.Removed.end());
    return changes;
}

} // namespace orvalin
