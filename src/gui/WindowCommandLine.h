#pragma once
// What the window's command line asks before any window exists: --help and
// --version are answered on the terminal, without a display.

#include <optional>

namespace orvalin {

// The exit code when the arguments asked for help or the version (printed
// to standard output); none when the window is to open.
std::optional<int> AnswerWindowCommandLine(int argc, char** argv);

} // namespace orvalin
