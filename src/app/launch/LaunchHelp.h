#pragma once
// The lines that follow a launch's error: what was looked for, and where the
// game is set, so that a user can mend it.

#include "app/launch/LaunchPlan.h"

#include <string>
#include <vector>

namespace orvalin {

// After ErrorGameMissing: the game path that is not there (or that none is
// set), the Steam library folders searched for one when given, and where
// the game is chosen.
std::string GameMissingHelp(const std::string& gamePath,
                            const std::vector<std::string>& searchedFolders);

// After a failed copy into the game: where the copy was to go, the
// modification folder the game lacks when it does, and where the game is
// chosen.
std::string CopyFailureHelp(const TLaunchPlan& plan);

} // namespace orvalin
