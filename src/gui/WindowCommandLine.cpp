/*
 * Scans the window's arguments for a help or version request before any display is opened, prints
 * the answer to standard output and returns exit code 0.
 */
#include "gui/WindowCommandLine.h"

#include "app/settings/Settings.h"

#include <cstdio>
#include <string_view>

namespace orvalin {

namespace {

constexpr const char* kUsage =
    "Usage: orvalin [FILE | FOLDER]\n"
    "Browse Half-Life demo recordings (.dem) and see what they hold.\n"
    "\n"
    "  FOLDER     open this folder and list its demos\n"
    "  FILE       open the folder of this demo, select it and read it\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the version and exit\n"
    "\n"
    "Without an argument the window opens the folder of the last run.\n"
    "orvalin-cli prints the same for scripts; see orvalin(1) and orvalin-cli(1).\n";

} // namespace

std::optional<int> AnswerWindowCommandLine(int argc, char** argv) {
    // The first of -h, --help or --version wins; FILE or FOLDER arguments are passed over here and
    // left to the window.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Arguments after -- are not examined, so a file named --help can still be opened.
        if (argument == "--")
            break;
        if (argument == "-h" || argument == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("orvalin %s\n", OrvalinVersionText);
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace orvalin
