// A folder and a file name joined with one separator.
#include "platform/PathParts.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

TEST(PathParts, JoinPutsOneSeparatorBetweenFolderAndName) {
    const std::string separator(1, PathSeparator);
    EXPECT_EQ(JoinFolderAndName("games" + separator, "hl.exe"), "games" + separator + "hl.exe");
    EXPECT_EQ(JoinFolderAndName("games", "hl.exe"), "games" + separator + "hl.exe");
    EXPECT_EQ(JoinFolderAndName("", "hl.exe"), "hl.exe");
    EXPECT_EQ(JoinFolderAndName("games", ""), "games" + separator);
    // Split and joined again, a path is itself.
    const std::string path = separator + "games" + separator + "Half Life" + separator + "hl.sh";
    EXPECT_EQ(JoinFolderAndName(FolderPart(path), FileNamePart(path)), path);
}

} // namespace
} // namespace orvalin
