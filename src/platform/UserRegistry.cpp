/*
 * Picks the user's registry store for the platform: the Windows registry, or elsewhere a file
 * store in env's SettingsFolder, ConfigHome/orvalin.
 */
#include "platform/UserRegistry.h"

#ifdef _WIN32
#include "platform/WindowsRegistryStore.h"
#else
#include "platform/FileRegistryStore.h"
#endif

namespace orvalin {

std::unique_ptr<TRegistryStore>
MakeUserRegistryStore([[maybe_unused]] const TUserEnvironment& env) {
#ifdef _WIN32
    return std::make_unique<TWindowsRegistryStore>();
#else
    return std::make_unique<TFileRegistryStore>(env.SettingsFolder());
#endif
}

} // namespace orvalin
