/*
 * POSIX copy that never writes through the target's name. The bytes go into a new mkostemp file in
 * the target's folder, which gets umask-based permissions and is renamed over the target.
 * TDescriptor closes the descriptor on every early return, and CopyFileReplacing unlinks the
 * temporary whenever a later step fails.
 */
#ifndef _WIN32
#include "platform/FileCopy.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvalin {

namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

// Owns one descriptor. Close marks it -1, so the destructor does not close it a second time.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : Fd(fd) {}
    ~TDescriptor() {
        if (Fd >= 0)
            ::close(Fd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return Fd; }
    // The error of the close, or none.
    std::error_code Close() {
        const int fd = Fd;
        Fd = -1;
        return ::close(fd) == 0 ? std::error_code() : LastError();
    }

private:
    int Fd;
};

std::error_code CopyBytes(int from, int to) {
    // Copies through a 64 KiB buffer. The inner loop finishes each chunk because write may take
    // only part of it, and EINTR retries either call.
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        if (got == 0)
            return {};
        for (ssize_t done = 0; done < got;) {
            const ssize_t written =
                ::write(to, buffer.data() + done, static_cast<size_t>(got - done));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return LastError();
            }
            done += written;
        }
    }
}

// Copies source into the new file temp (already open as to) and renames it over target.
std::error_code CopyThroughTemporary(const std::string& source, TDescriptor& to,
                                     const std::string& temp, const std::string& target) {
    TDescriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (from.Get() < 0)
        return LastError();
    if (const std::error_code error = CopyBytes(from.Get(), to.Get()))
        return error;
    // A copy readable like one the system's copy makes, whatever mkstemp chose.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(to.Get(), 0666 & ~mask) != 0)
        return LastError();
    // Closed before the rename, so a close error stops the copy before the target is replaced.
    if (const std::error_code error = to.Close())
        return error;
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return LastError();
    return {};
}

} // namespace

std::error_code CopyFileReplacing(const std::string& source, const std::string& target) {
    namespace fs = std::filesystem;
    std::error_code ignored; // either name missing: not the same file
    // Compares the files themselves, so a hard link or another path to the same file counts as the
    // same.
    if (fs::equivalent(source, target, ignored))
        return {};
    const fs::path targetPath(target);
    const fs::path folder = targetPath.has_parent_path() ? targetPath.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + targetPath.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    TDescriptor to(::mkostemp(name.data(), O_CLOEXEC));
    if (to.Get() < 0)
        return LastError();
    const std::string temp(name.data());
    const std::error_code error = CopyThroughTemporary(source, to, temp, target);
    // Any error after the temporary exists unlinks it, so no temporary is left behind.
    if (error)
        ::unlink(temp.c_str());
    return error;
}

} // namespace orvalin
#endif
