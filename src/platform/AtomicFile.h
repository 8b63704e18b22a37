#pragma once
// Whole-file reads and crash-safe whole-file writes for small per-user files
// (the settings store, desktop entries, exported texts).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvalin {

enum class TFileReadResult { Ok, Missing, Failed };

// On Failed, error holds the reason.
TFileReadResult ReadWholeFile(const std::filesystem::path& file, std::string& text,
                              std::string& error);

// Writes a unique temporary file beside the target, flushes it to the disk and
// renames it over the target, so readers see the old or the new text and never
// a part. The folder is created when missing. False with the reason on failure;
// the old file is then untouched.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text,
                         std::string& error, unsigned mode = 0644);

// Removes the temporary files that WriteFileAtomically made for this file and
// a crash left behind. Only for a file whose every writer holds one lock, and
// while holding it: then no temporary of a write in progress can be there.
#ifndef _WIN32
void RemoveStaleTemporaries(const std::filesystem::path& file);

// WriteFileAtomically for a file the user may have set up: a link in its
// place is followed and its target replaced, and an existing file keeps its
// mode (a new one gets newFileMode).
bool ReplaceFileContents(const std::filesystem::path& file, std::string_view text,
                         std::string& error, unsigned newFileMode = 0644);
#endif

// Removes a file; a missing one is fine.
bool RemoveFile(const std::filesystem::path& file, std::string& error);

// An exclusive advisory lock on a lock file, held for the object's life, so
// that two programs changing the same file take turns.
class TFileLock {
public:
    explicit TFileLock(const std::filesystem::path& lockFile);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    bool Locked() const { return Descriptor != -1; }
    const std::string& Error() const { return Reason; }

private:
    // The open lock file: a descriptor, or a handle on Windows; -1 when none.
    std::intptr_t Descriptor = -1;
    std::string Reason;
};

} // namespace orvalin
