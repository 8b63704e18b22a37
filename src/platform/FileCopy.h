#pragma once
// Copying one file onto another name, replacing what is there.

#include <string>
#include <system_error>

namespace orvalin {

// Copies source to target, replacing an existing target; folders are never
// made. The bytes go to a new file beside the target that is then renamed
// over it, so a link in the target's place is replaced, never followed (a
// planted link cannot direct the bytes onto another file). A target that
// already is the source (the same name, or another name of the same file) is
// left untouched and counts as copied, so that copying a file onto itself
// cannot truncate it. Returns the system's error, or no error.
std::error_code CopyFileReplacing(const std::string& source, const std::string& target);

} // namespace orvalin
