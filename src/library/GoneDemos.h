#pragma once
// Demos whose files are gone: a search shows only demos that are still there
// and forgets those deleted, renamed or moved out of their folder; an
// indexing forgets those gone from below the folders it walked.

#include "library/Library.h"

#include <string>
#include <vector>

namespace orvalin {

enum class TDemoFileState {
    There,       // the file is there (or cannot be looked at, and is taken as there)
    Gone,        // deleted, renamed or moved away: no file in a folder that is there
    Unreachable, // no file and no folder: a disk not mounted, a folder moved away
};

// What became of the demo's file. Below a library folder that is there, a
// file whose folder went is gone too (its folder was renamed or moved).
TDemoFileState DemoFileState(const std::string& path,
                             const std::vector<std::string>& libraryFolders);

// The first limit demos of the search that are not gone, by path, and how
// many there are. The entries of gone demos are forgotten on the way (a
// library that cannot be written to only leaves them out); unreachable demos
// are kept and shown, marked Unreachable. One look at the file per demo shown
// (and one at each library folder).
TLibraryMatches SearchPresentDemos(TLibrary& library, const TLibraryQuery& query, size_t limit);

// Forgets the entries below the folders whose file is gone: the walk did not
// find it (found: what FindDemosBelow found there, in its order) and it is not
// there. A folder that is not there itself (a disk not mounted) keeps its
// entries. Returns how many were forgotten; throws ELibraryError.
size_t ForgetGoneDemos(TLibrary& library, const std::vector<std::string>& folders,
                       const std::vector<std::string>& found);

} // namespace orvalin
