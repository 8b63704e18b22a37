/*
 * POSIX versions of the whole-file helpers. Reads loop over read() until end of file. A write goes
 * to a mkostemp temporary beside the target, which is filled, given its mode, fsynced, closed and
 * renamed over the target; then the folder itself is fsynced. ReplaceFileContents resolves links
 * and carries the old mode into WriteFileAtomically. RemoveStaleTemporaries deletes names that
 * match the same temporary pattern. TFileLock holds a flock on an open descriptor until it is
 * destroyed.
 */
#ifndef _WIN32
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvalin {

namespace {

// Reads errno, so it must be called right after the failing call, before anything else can
// overwrite it.
std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// write() may take fewer bytes than asked, so the view drops what was written and the rest is
// retried. EINTR retries; any other error returns false with errno still set for SystemError.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A rename is only durable once the folder's entry is on the disk too.
void SyncFolder(const std::filesystem::path& folder) {
    // If the folder cannot be opened, or its fsync fails, the caller is not told and the write
    // still counts as done.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

// Reads in 16 KiB pieces until read() returns 0. A Failed result after some reads leaves the part
// read so far in text.
TFileReadResult ReadWholeFile(const std::filesystem::path& file, std::string& text,
                              std::string& error) {
    text.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only ENOENT counts as Missing, which includes a missing parent folder; a permission
        // error is Failed.
        if (errno == ENOENT)
            return TFileReadResult::Missing;
        error = SystemError("cannot open '" + file.string() + "'");
        return TFileReadResult::Failed;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = SystemError("cannot read '" + file.string() + "'");
            ::close(fd);
            return TFileReadResult::Failed;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return TFileReadResult::Ok;
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text,
                         std::string& error, unsigned mode) {
    const auto folder =
        file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) {
        error = "cannot create folder '" + folder.string() + "': " + made.message();
        return false;
    }
    // Example: for settings/a.json the pattern is settings/.a.json.XXXXXX. mkostemp rewrites the
    // six X's in place, which is why the name is copied into a writable, NUL-terminated buffer.
    std::string pattern = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = SystemError("cannot write in '" + folder.string() + "'");
        return false;
    }
    const std::string temp(name.data());
    bool ok = WriteAll(fd, text);
    if (!ok)
        error = SystemError("cannot write '" + temp + "'");
    // The mode is set and the bytes are fsynced before the rename, so the target's name never
    // points at unflushed bytes or at the temporary's creation mode.
    if (ok && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
        ok = false;
        error = SystemError("cannot set the mode of '" + temp + "'");
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = SystemError("cannot flush '" + temp + "'");
    }
    // The descriptor is closed on every path. A close error only counts when nothing failed
    // earlier, so the first reason is the one kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = SystemError("cannot close '" + temp + "'");
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        ok = false;
        error = SystemError("cannot replace '" + file.string() + "'");
    }
    // On any failure the temporary is unlinked and the target is left as it was.
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

bool ReplaceFileContents(const std::filesystem::path& file, std::string_view text,
                         std::string& error, unsigned newFileMode) {
    // Follow the links one by one: a dangling one names the file to make.
    std::filesystem::path target = file;
    // Links are walked by hand because a dangling link's target must still be found. The walk
    // stops after 40 links, so a cycle ends at the last name reached.
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code notLink;
        if (!std::filesystem::is_symlink(target, notLink))
            break;
        const auto next = std::filesystem::read_symlink(target, notLink);
        if (notLink)
            break;
        // A relative link is taken from the link's own folder: /h/cfg -> sub/x gives /h/sub/x.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    struct stat info {};
    // Keeps all twelve permission bits of an existing target; when stat fails, as for a file not
    // yet made, newFileMode is used.
    const unsigned mode =
        ::stat(target.c_str(), &info) == 0 ? static_cast<unsigned>(info.st_mode & 07777) : newFileMode;
    return WriteFileAtomically(target, text, error, mode);
}

void RemoveStaleTemporaries(const std::filesystem::path& file) {
    // The names mkostemp gives: ".<name>." and six letters or digits.
    const std::string prefix = "." + file.filename().string() + ".";
    const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // For a.json the prefix is ".a.json." (8 characters), so only 14-character names that
        // start with it go on.
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix))
            continue;
        const bool random = std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
        std::error_code ignored;
        // Only regular files are removed; iteration and removal errors just end the scan or are
        // ignored.
        if (random && it->is_regular_file(ignored))
            std::filesystem::remove(it->path(), ignored);
    }
}

bool RemoveFile(const std::filesystem::path& file, std::string& error) {
    if (::unlink(file.c_str()) == 0 || errno == ENOENT)
        return true;
    error = SystemError("cannot remove '" + file.string() + "'");
    return false;
}

TFileLock::TFileLock(const std::filesystem::path& lockFile) {
    std::error_code made;
    std::filesystem::create_directories(lockFile.parent_path(), made);
    // A failure to create the parent folder is ignored here; a still-missing folder then makes the
    // open fail with a reason.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        Reason = SystemError("cannot open the lock file '" + lockFile.string() + "'");
        return;
    }
    int result;
    // flock blocks until any other holder lets go; EINTR retries. On failure Descriptor stays -1
    // and Reason says why.
    do
        result = ::flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        Reason = SystemError("cannot lock '" + lockFile.string() + "'");
        ::close(fd);
        return;
    }
    Descriptor = fd;
}

TFileLock::~TFileLock() {
    if (Descriptor != -1)
        ::close(static_cast<int>(Descriptor)); // closing drops the lock
}

} // namespace orvalin
#endif
