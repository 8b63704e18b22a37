#include "library/LibraryPath.h"

#include <cstdlib>

namespace orvalin {

std::string DefaultLibraryPath(const TUserEnvironment& environment) {
    std::filesystem::path folder = environment.DataHome;
#ifdef _WIN32
    // A cache of the machine's files: the local folder, not the roaming one.
    if (const char* local = std::getenv("LOCALAPPDATA"); local && *local)
        folder = local;
#endif
    return (folder / "orvalin" / "library.sqlite").string();
}

} // namespace orvalin
