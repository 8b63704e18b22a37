/*
 * A settings store that keeps two roots, each in its own JSON file in one folder, guarded by a
 * lock file "<name>.lock". Reads go through Current, which re-parses a file only when its device,
 * inode, size or modification time changed, and moves aside a file that does not parse. A single
 * change takes the lock, re-reads under it, applies the change and saves atomically, rolling the
 * keys back when the save fails. BeginUpdate and EndUpdate instead hold the lock across many
 * changes and save once. Problems go to standard error and into a queue that TakeNotices empties.
 */
#ifndef _WIN32
#include "platform/FileRegistryStore.h"

#include "platform/AtomicFile.h"
#include "platform/RegistryDocument.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>

#include <sys/stat.h>

namespace orvalin {

namespace doc = registry_document;

struct TFileRegistryStore::TRootFile {
    std::filesystem::path File;
    doc::json Keys = doc::EmptyKeys();
    // The file the keys were read from; a change of any part means re-read.
    bool Known = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
    // The file could not be read or set aside: changes must not replace it.
    bool Unusable = false;
    // An update in progress holds the lock and the changes made so far.
    std::unique_ptr<TFileLock> UpdateLock;
    // Set when a change was made during an update, so EndUpdate has to save.
    bool Dirty = false;
};

namespace {

bool SameIdentity(const struct stat& info, const dev_t device, const ino_t inode, const off_t size,
                  const timespec& modified) {
    // Comparing nanosecond times catches a rewrite of the same size within one second; a rename
    // over the file also gives it a new inode.
    return info.st_dev == device && info.st_ino == inode && info.st_size == size &&
           info.st_mtim.tv_sec == modified.tv_sec && info.st_mtim.tv_nsec == modified.tv_nsec;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A free name beside the file: name.corrupt-20260101-120000[-n].
std::filesystem::path AsideName(const std::filesystem::path& file) {
    const auto base = file.string() + ".corrupt-" + Timestamp();
    std::filesystem::path candidate = base;
    // Counts from 2 past names already taken: base, then base-2, base-3.
    for (int n = 2; std::filesystem::exists(candidate); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

} // namespace

TFileRegistryStore::TFileRegistryStore(std::filesystem::path folder) : Folder(std::move(folder)) {
    // FileOf maps CurrentUser to index 0 and any other root to index 1.
    Files[0] = std::make_unique<TRootFile>();
    Files[0]->File = Folder / "current-user.json";
    Files[1] = std::make_unique<TRootFile>();
    Files[1]->File = Folder / "classes.json";
}

TFileRegistryStore::~TFileRegistryStore() = default;

std::filesystem::path TFileRegistryStore::FileOf(TRegistryRoot root) const {
    return Files[root == TRegistryRoot::CurrentUser ? 0 : 1]->File;
}

std::vector<std::string> TFileRegistryStore::TakeNotices() {
    return std::exchange(Notices, {});
}

// Copies rather than moves the file, with mode 0600. Takes the lock only when no update already
// holds it. Returns nullopt when there is nothing readable to keep.
std::optional<std::string> TFileRegistryStore::KeepCopyAside(TRegistryRoot root) {
    TRootFile& state = State(root);
    std::optional<TFileLock> lock;
    if (!state.UpdateLock)
        lock.emplace(state.File.string() + ".lock");
    std::string text, error;
    if (ReadWholeFile(state.File, text, error) != TFileReadResult::Ok)
        return std::nullopt; // nothing there to lose
    const auto aside = AsideName(state.File);
    if (!WriteFileAtomically(aside, text, error, 0600))
        return "A copy of the settings file '" + state.File.string() +
               "' could not be kept (" + error + ").";
    return "The settings file as it was is kept as '" + aside.string() + "'.";
}

// Brings the keys up to date with the file on the disk. A file that does not
// parse is moved aside (under the lock, so no writer races with it) and the
// root starts empty.
TFileRegistryStore::TRootFile& TFileRegistryStore::Current(TRegistryRoot root, bool underLock) {
    TRootFile& state = State(root);
    if (state.UpdateLock)
        return state; // nobody else changes the file while we hold the lock
    struct stat info {};
    // A file stat cannot see empties the keys and clears Unusable, so the next change can create
    // it.
    if (::stat(state.File.c_str(), &info) != 0) {
        state.Keys = doc::EmptyKeys();
        state.Known = false;
        state.Unusable = false;
        return state;
    }
    if (state.Known && SameIdentity(info, state.Device, state.Inode, state.Size, state.Modified))
        return state;

    std::string text, error;
    const auto read = ReadWholeFile(state.File, text, error);
    // The identity is recorded before parsing, so a broken file is not read again until it
    // changes.
    state.Known = true;
    state.Device = info.st_dev;
    state.Inode = info.st_ino;
    state.Size = info.st_size;
    state.Modified = info.st_mtim;
    state.Unusable = false;
    state.Keys = doc::EmptyKeys();
    if (read == TFileReadResult::Missing) {
        state.Known = false;
        return state;
    }
    if (read == TFileReadResult::Failed) {
        // Marking the root Unusable makes Modify and BeginUpdate refuse to overwrite a file whose
        // content was never seen.
        state.Unusable = true;
        const std::string notice =
            "The settings file could not be read (" + error + "); nothing is saved into it.";
        std::cerr << "orvalin: " << notice << "\n";
        Notices.push_back(notice);
        return state;
    }
    try {
        state.Keys = doc::ParseKeys(text);
        return state;
    } catch (const std::exception& e) {
        const std::string reason = e.what();
        std::optional<TFileLock> lock;
        // When called with underLock the caller already holds the lock, so it is not taken a
        // second time.
        if (!underLock)
            lock.emplace(state.File.string() + ".lock");
        const bool locked = underLock || lock->Locked();
        // Another program may have replaced the file meanwhile.
        std::string again;
        // If the lock could not be taken, reread stays Failed and the file is left in place as
        // Unusable.
        const auto reread =
            locked ? ReadWholeFile(state.File, again, error) : TFileReadResult::Failed;
        if (reread == TFileReadResult::Missing) {
            state.Known = false;
            return state;
        }
        // Different text means another program rewrote the file, so the check starts over on the
        // new content.
        if (reread == TFileReadResult::Ok && again != text) {
            state.Known = false;
            return Current(root, underLock);
        }
        const auto aside = AsideName(state.File);
        std::string notice;
        // After the move nothing is at the name, so the root starts empty and the next save
        // creates a fresh file.
        if (locked && std::rename(state.File.c_str(), aside.c_str()) == 0) {
            notice = "The settings file '" + state.File.string() + "' could not be read (" +
                     reason + "); it was moved to '" + aside.string() +
                     "' and the settings start anew.";
            state.Known = false;
        } else {
            notice =
                "The settings file '" + state.File.string() + "' could not be read (" + reason +
                ") and could not be moved aside; it is left as it is and nothing is saved into it.";
            state.Unusable = true;
        }
        std::cerr << "orvalin: " << notice << "\n";
        Notices.push_back(notice);
        return state;
    }
}

bool TFileRegistryStore::Save(TRootFile& state) {
    // Every save holds the lock: temporaries seen now are a crashed save's.
    RemoveStaleTemporaries(state.File);
    if (!WriteFileAtomically(state.File, doc::FormatKeys(state.Keys), Error, 0600)) {
        std::cerr << "orvalin: cannot save the settings: " << Error << "\n";
        // Forces the next Current to read what is actually on the disk, replacing keys that were
        // not saved.
        state.Known = false; // what is on the disk is the truth again
        return false;
    }
    struct stat info {};
    // Recording the identity of the file just written keeps the next Current from re-reading this
    // process's own save.
    state.Known = ::stat(state.File.c_str(), &info) == 0;
    state.Device = info.st_dev;
    state.Inode = info.st_ino;
    state.Size = info.st_size;
    state.Modified = info.st_mtim;
    Error.clear();
    return true;
}

template <typename Change> bool TFileRegistryStore::Modify(TRegistryRoot root, Change change) {
    TRootFile& held = State(root);
    if (held.UpdateLock) {
        // Inside an update the change stays in memory until EndUpdate saves it.
        if (!change(held.Keys)) {
            Error = "no such key or value";
            return false;
        }
        held.Dirty = true;
        return true;
    }
    TFileLock lock(held.File.string() + ".lock");
    if (!lock.Locked()) {
        Error = lock.Error();
        std::cerr << "orvalin: cannot save the settings: " << Error << "\n";
        return false;
    }
    // Re-read under the lock so that another program's changes are kept.
    TRootFile& state = Current(root, true);
    if (state.Unusable) {
        Error = "'" + state.File.string() + "' cannot be read, so it is not replaced";
        return false;
    }
    // Copy for rollback, so that after a failed save the keys in memory still match the file.
    const doc::json before = state.Keys;
    if (!change(state.Keys)) {
        Error = "no such key or value";
        return false;
    }
    if (!Save(state)) {
        state.Keys = before;
        return false;
    }
    return true;
}

bool TFileRegistryStore::BeginUpdate(TRegistryRoot root) {
    TRootFile& state = State(root);
    if (state.UpdateLock)
        return false;
    auto lock = std::make_unique<TFileLock>(state.File.string() + ".lock");
    if (!lock->Locked())
        return false;
    // Must run before UpdateLock is set, because Current returns at once whenever an update holds
    // the lock.
    Current(root, true);
    if (state.Unusable)
        return false;
    state.UpdateLock = std::move(lock);
    state.Dirty = false;
    return true;
}

bool TFileRegistryStore::EndUpdate(TRegistryRoot root) {
    TRootFile& state = State(root);
    if (!state.UpdateLock)
        return true;
    // Saves only when something changed. The lock is released even if the save fails, and the
    // update ends either way.
    const bool ok = !state.Dirty || Save(state);
    state.UpdateLock.reset();
    state.Dirty = false;
    return ok;
}

bool TFileRegistryStore::KeyExists(TRegistryRoot root, const std::string& path) {
    return doc::KeyExists(Current(root).Keys, path);
}

bool TFileRegistryStore::CreateKey(TRegistryRoot root, const std::string& path) {
    // An existing key needs no lock and no write.
    if (KeyExists(root, path))
        return true;
    return Modify(root, [&](doc::json& keys) {
        doc::CreateKey(keys, path);
        return true;
    });
}

std::optional<TRegistryValue> TFileRegistryStore::ReadValue(TRegistryRoot root,
                                                            const std::string& path,
                                                            const std::string& name) {
    return doc::ReadValue(Current(root).Keys, path, name);
}

bool TFileRegistryStore::WriteValue(TRegistryRoot root, const std::string& path,
                                    const std::string& name, const TRegistryValue& value) {
    return Modify(root, [&](doc::json& keys) { return doc::WriteValue(keys, path, name, value); });
}

bool TFileRegistryStore::DeleteValue(TRegistryRoot root, const std::string& path,
                                     const std::string& name) {
    // Checked against the cached keys first, so a missing value is refused without locking or
    // writing; Modify checks again under the lock.
    if (!doc::ReadValue(Current(root).Keys, path, name))
        return false;
    return Modify(root, [&](doc::json& keys) { return doc::DeleteValue(keys, path, name); });
}

bool TFileRegistryStore::DeleteKey(TRegistryRoot root, const std::string& path) {
    if (!KeyExists(root, path))
        return false;
    return Modify(root, [&](doc::json& keys) { return doc::DeleteKey(keys, path); });
}

} // namespace orvalin
#endif
