#pragma once
// Where the user's demo library lives: $XDG_DATA_HOME/orvalin/library.sqlite
// (the local application data folder on Windows).

#include "platform/UserEnvironment.h"

#include <string>

namespace orvalin {

std::string DefaultLibraryPath(const TUserEnvironment& environment);

} // namespace orvalin
