#pragma once
// The registry store of a system without a registry: one JSON file per root in
// a per-user folder (current-user.json, classes.json). Every change re-reads
// the file under a lock, applies itself and replaces the file atomically, so
// two programs saving at once take turns and a crash leaves the old or the new
// file. A file that cannot be parsed is moved aside, never overwritten.
#include "platform/Registry.h"

#include <filesystem>
#include <memory>

namespace orvalin {

class TFileRegistryStore : public TRegistryStore {
public:
    explicit TFileRegistryStore(std::filesystem::path folder);
    ~TFileRegistryStore() override;

    bool KeyExists(TRegistryRoot root, const std::string& path) override;
    bool CreateKey(TRegistryRoot root, const std::string& path) override;
    std::optional<TRegistryValue> ReadValue(TRegistryRoot root, const std::string& path,
                                            const std::string& name) override;
    bool WriteValue(TRegistryRoot root, const std::string& path, const std::string& name,
                    const TRegistryValue& value) override;
    bool DeleteValue(TRegistryRoot root, const std::string& path, const std::string& name) override;
    bool DeleteKey(TRegistryRoot root, const std::string& path) override;
    bool BeginUpdate(TRegistryRoot root) override;
    bool EndUpdate(TRegistryRoot root) override;
    std::vector<std::string> TakeNotices() override;
    std::optional<std::string> KeepCopyAside(TRegistryRoot root) override;

    std::filesystem::path FileOf(TRegistryRoot root) const;
    // Why the last change failed.
    const std::string& LastError() const { return Error; }

private:
    struct TRootFile;
    TRootFile& State(TRegistryRoot root) {
        return *Files[root == TRegistryRoot::CurrentUser ? 0 : 1];
    }
    TRootFile& Current(TRegistryRoot root, bool underLock = false);
    bool Save(TRootFile& state);
    template <typename Change> bool Modify(TRegistryRoot root, Change change);

    std::filesystem::path Folder;
    std::unique_ptr<TRootFile> Files[2];
    std::vector<std::string> Notices;
    std::string Error;
};

} // namespace orvalin
