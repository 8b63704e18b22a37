/*
 * Builds the help lines shown after a launch fails, each ending with the same line on where the
 * game is chosen. GameMissingHelp tells an unset game path from one that points at nothing, and
 * lists the searched Steam folders only when no path is set. CopyFailureHelp looks on disk at the
 * folder the copy was to go into.
 */
#include "app/launch/LaunchHelp.h"

#include "platform/PathParts.h"

#include <filesystem>
#include <system_error>

namespace orvalin {

namespace {

constexpr const char* kWhereTheGameIsSet =
    "Choose the game (hl.exe, hl.sh or hl_linux) under Tools, Options...";

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

std::string GameMissingHelp(const std::string& gamePath,
                            const std::vector<std::string>& searchedFolders) {
    std::string help;
    // An empty path with no searched folders gives only "No game is set." and the closing line.
    if (gamePath.empty()) {
        help = "No game is set.";
        if (!searchedFolders.empty()) {
            help += " No Half-Life was found in the Steam libraries:";
            for (const std::string& folder : searchedFolders)
                help += "\n  " + folder;
        }
    } else {
        help = "There is no game at " + Quoted(gamePath) + ".";
    }
    return help + "\n" + kWhereTheGameIsSet;
}

std::string CopyFailureHelp(const TLaunchPlan& plan) {
    std::string help = "The demo was to be copied to " + Quoted(plan.CopyTarget) + ".";
    const std::string folder = FolderPart(plan.CopyTarget);
    std::error_code error;
    // With the error_code overload, is_directory does not throw, and a failure reads as "not a
    // directory", so the modification hint appears then too; an empty folder part skips the check.
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
        help += "\nThe game's folder has no folder " + Quoted(plan.Game) +
                " for the demo's modification: is it installed there?";
    return help + "\n" + kWhereTheGameIsSet;
}

} // namespace orvalin
