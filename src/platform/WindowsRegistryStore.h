/*
 * Declares the TRegistryStore that works on the Windows registry, with TRegistryRoot choosing
 * HKEY_CURRENT_USER or HKEY_CLASSES_ROOT. It holds no state of its own, so each call opens and
 * closes what it needs.
 */
#pragma once
// The Windows registry as a registry store: HKEY_CURRENT_USER and
// HKEY_CLASSES_ROOT. Windows builds only.
#ifdef _WIN32
#include "platform/Registry.h"

namespace orvalin {

class TWindowsRegistryStore : public TRegistryStore {
public:
    bool KeyExists(TRegistryRoot root, const std::string& path) override;
    bool CreateKey(TRegistryRoot root, const std::string& path) override;
    std::optional<TRegistryValue> ReadValue(TRegistryRoot root, const std::string& path,
                                            const std::string& name) override;
    bool WriteValue(TRegistryRoot root, const std::string& path, const std::string& name,
                    const TRegistryValue& value) override;
    bool DeleteValue(TRegistryRoot root, const std::string& path, const std::string& name) override;
    bool DeleteKey(TRegistryRoot root, const std::string& path) override;
};

} // namespace orvalin
#endif
