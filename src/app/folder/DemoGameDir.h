#pragma once
// The game directory a demo names in its header, read without reading the
// demo: what a launch needs when the list has not shown it (yet).

#include <string>

namespace orvalin {

// The header's game directory as stored (up to its first zero byte); empty
// when the file cannot be opened, is shorter than a header or is no demo.
std::string ReadDemoGameDir(const std::string& path);

} // namespace orvalin
