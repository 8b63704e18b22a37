#ifdef _WIN32
#include "platform/FileCopy.h"

#include <atomic>
#include <filesystem>

#include <windows.h>

namespace orvalin {

std::error_code CopyFileReplacing(const std::string& source, const std::string& target) {
    namespace fs = std::filesystem;
    std::error_code ignored; // either name missing: not the same file
    if (fs::equivalent(source, target, ignored))
        return {};
    // A new file of our own beside the target (the copy fails rather than
    // follow a name that exists), then renamed over it: a link there is
    // replaced, never written through.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0;; ++attempt) {
        const std::string temp = target + "." + std::to_string(::GetCurrentProcessId()) + "." +
                                 std::to_string(counter.fetch_add(1)) + ".tmp";
        if (!::CopyFileA(source.c_str(), temp.c_str(), TRUE)) {
            const DWORD code = ::GetLastError();
            if ((code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) && attempt < 100)
                continue;
            return {static_cast<int>(code), std::system_category()};
        }
        if (!::MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            const DWORD code = ::GetLastError();
            ::DeleteFileA(temp.c_str());
            return {static_cast<int>(code), std::system_category()};
        }
        return {};
    }
}

} // namespace orvalin
#endif
