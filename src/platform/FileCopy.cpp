#include "platform/FileCopy.h"

#include <filesystem>

namespace orvalin {

std::error_code CopyFileReplacing(const std::string& source, const std::string& target) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::error_code ignored; // either name missing: not the same file
    if (fs::equivalent(source, target, ignored))
        return error;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    return error;
}

} // namespace orvalin
