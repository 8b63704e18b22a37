#pragma once
// The current user's registry store: the Windows registry on Windows, the
// JSON files under the XDG config folder ("orvalin") elsewhere.
#include "platform/Registry.h"
#include "platform/UserEnvironment.h"

#include <memory>

namespace orvalin {

std::unique_ptr<TRegistryStore> MakeUserRegistryStore(const TUserEnvironment& env);

} // namespace orvalin
