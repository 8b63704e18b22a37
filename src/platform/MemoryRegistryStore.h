#pragma once
// A registry store held in memory, for tests: both roots start empty.
#include "platform/Registry.h"

#include <memory>

namespace orvalin {

class TMemoryRegistryStore : public TRegistryStore {
public:
    TMemoryRegistryStore();
    ~TMemoryRegistryStore() override;

    bool KeyExists(TRegistryRoot root, const std::string& path) override;
    bool CreateKey(TRegistryRoot root, const std::string& path) override;
    std::optional<TRegistryValue> ReadValue(TRegistryRoot root, const std::string& path,
                                            const std::string& name) override;
    bool WriteValue(TRegistryRoot root, const std::string& path, const std::string& name,
                    const TRegistryValue& value) override;
    bool DeleteValue(TRegistryRoot root, const std::string& path, const std::string& name) override;
    bool DeleteKey(TRegistryRoot root, const std::string& path) override;

    // Makes every change of one root fail from now on, as a store on a full
    // disk would.
    void SetReadOnly(TRegistryRoot root, bool readOnly) { ReadOnlyRoot[Index(root)] = readOnly; }
    void SetReadOnly(bool readOnly) { ReadOnlyRoot[0] = ReadOnlyRoot[1] = readOnly; }
    // How many changes a root saw: tests see whether anything was rewritten.
    int ChangeCount(TRegistryRoot root) const { return Changes[Index(root)]; }

private:
    static int Index(TRegistryRoot root) { return root == TRegistryRoot::CurrentUser ? 0 : 1; }
    struct TRoots;
    std::unique_ptr<TRoots> Roots;
    bool ReadOnlyRoot[2] = {false, false};
    int Changes[2] = {0, 0};
};

} // namespace orvalin
