/*
 * Holds both roots as JSON documents in memory and passes every read and change to the
 * registry_document helpers. Each change first checks its root's read-only flag, and only a change
 * that succeeds adds one to that root's count in Changes.
 */
#include "platform/MemoryRegistryStore.h"

#include "platform/RegistryDocument.h"

namespace orvalin {

namespace doc = registry_document;

// Both documents start as EmptyKeys; Of sends every root other than CurrentUser to Classes, just
// as Index gives 1 for them.
struct TMemoryRegistryStore::TRoots {
    doc::json CurrentUser = doc::EmptyKeys();
    doc::json Classes = doc::EmptyKeys();
    doc::json& Of(TRegistryRoot root) {
        return root == TRegistryRoot::CurrentUser ? CurrentUser : Classes;
    }
};

TMemoryRegistryStore::TMemoryRegistryStore() : Roots(std::make_unique<TRoots>()) {}
TMemoryRegistryStore::~TMemoryRegistryStore() = default;

bool TMemoryRegistryStore::KeyExists(TRegistryRoot root, const std::string& path) {
    return doc::KeyExists(Roots->Of(root), path);
}

bool TMemoryRegistryStore::CreateKey(TRegistryRoot root, const std::string& path) {
    auto& keys = Roots->Of(root);
    // A key that already exists counts as created even on a read-only root, and it adds nothing to
    // Changes, so a test sees no rewrite.
    if (doc::KeyExists(keys, path))
        return true;
    if (ReadOnlyRoot[Index(root)])
        return false;
    doc::CreateKey(keys, path);
    ++Changes[Index(root)];
    return true;
}

std::optional<TRegistryValue> TMemoryRegistryStore::ReadValue(TRegistryRoot root,
                                                              const std::string& path,
                                                              const std::string& name) {
    return doc::ReadValue(Roots->Of(root), path, name);
}

bool TMemoryRegistryStore::WriteValue(TRegistryRoot root, const std::string& path,
                                      const std::string& name, const TRegistryValue& value) {
    // A read-only root fails before the document is touched, and a write the document refuses adds
    // nothing to Changes.
    if (ReadOnlyRoot[Index(root)] || !doc::WriteValue(Roots->Of(root), path, name, value))
        return false;
    ++Changes[Index(root)];
    return true;
}

bool TMemoryRegistryStore::DeleteValue(TRegistryRoot root, const std::string& path,
                                       const std::string& name) {
    if (ReadOnlyRoot[Index(root)] || !doc::DeleteValue(Roots->Of(root), path, name))
        return false;
    ++Changes[Index(root)];
    return true;
}

bool TMemoryRegistryStore::DeleteKey(TRegistryRoot root, const std::string& path) {
    if (ReadOnlyRoot[Index(root)] || !doc::DeleteKey(Roots->Of(root), path))
        return false;
    ++Changes[Index(root)];
    return true;
}

} // namespace orvalin
