// What a rescanned row gets back of earlier readings, and what a new scan of
// a listed folder finds changed.
#include "app/folder/DemoCellsMemory.h"
#include "app/folder/DemoFolderChanges.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvalin {
namespace {

TEST(ReadingsOfThisRun, GiveBackTheCellsWhileTheFileIsUnchanged) {
    TReadingsOfThisRun readings;
    const TDemoFileStamp stamp{1000, 77};
    // An empty memory finds nothing for any path.
    EXPECT_FALSE(readings.Find("/d/a.dem", stamp));
    readings.Remember("/d/a.dem", stamp, {"Yes", "cstrike", "My server", 0});
    const std::optional<TDemoRowCells> cells = readings.Find("/d/a.dem", stamp);
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells->Hltv, "Yes");
    EXPECT_EQ(cells->Game, "cstrike");
    EXPECT_EQ(cells->Server, "My server");
    // The file grew, or was written again at the same size: read it again.
    EXPECT_FALSE(readings.Find("/d/a.dem", {1001, 77}));
    EXPECT_FALSE(readings.Find("/d/a.dem", {1000, 78}));
    // Paths are compared exactly, so a name that differs only in letter case is another file.
    EXPECT_FALSE(readings.Find("/d/A.dem", stamp));

    // The last reading wins; a renamed file keeps it; a forgotten one has none.
    readings.Remember("/d/a.dem", stamp, {"No", "valve", "ERROR: broken", 1});
    // Move carries the latest reading, the one whose Picture is 1, to the new path and leaves
    // nothing under the old one.
    readings.Move("/d/a.dem", "/d/b.dem");
    EXPECT_FALSE(readings.Find("/d/a.dem", stamp));
    ASSERT_TRUE(readings.Find("/d/b.dem", stamp));
    EXPECT_EQ(readings.Find("/d/b.dem", stamp)->Picture, 1);
    readings.Forget("/d/b.dem");
    EXPECT_FALSE(readings.Find("/d/b.dem", stamp));
}

// PutCellsInRow writes only the Hltv, Game and Server cells and leaves the Size cell as it was.
// CellsOfRow reads those three back and takes Picture from its second argument.
TEST(ReadingsOfThisRun, CellsGoBetweenARowAndTheMemory) {
    TDemoListRow row;
    row.SubItems[TDemoListRow::Size] = "  1KB";
    PutCellsInRow({"No", "cstrike", "Server", 0}, row);
    EXPECT_EQ(row.SubItems[TDemoListRow::Size], "  1KB");
    const TDemoRowCells cells = CellsOfRow(row, 1);
    EXPECT_EQ(cells.Hltv, "No");
    EXPECT_EQ(cells.Game, "cstrike");
    EXPECT_EQ(cells.Server, "Server");
    EXPECT_EQ(cells.Picture, 1);
}

// The stamp holds the file's byte count: six for "HLDEMO", ten once four more bytes are appended.
// A file that no longer exists has no stamp.
TEST(ReadDemoFileStamp, ChangesWhenTheFileGrows) {
    const auto path = (std::filesystem::temp_directory_path() / "orvalin-stamp-test.dem").string();
    std::ofstream(path) << "HLDEMO";
    const std::optional<TDemoFileStamp> before = ReadDemoFileStamp(path);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->Size, 6);
    std::ofstream(path, std::ios::app) << "more";
    const std::optional<TDemoFileStamp> after = ReadDemoFileStamp(path);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Size, 10);
    EXPECT_FALSE(*before == *after);
    std::filesystem::remove(path);
    EXPECT_FALSE(ReadDemoFileStamp(path));
}

// The listed map gives the stamps of the rows on show; the found entries are what a scan returned,
// with the size as their third field.
TEST(CompareDemoFolder, FindsTheAddedTheRemovedAndTheChanged) {
    const std::unordered_map<std::string, TDemoFileStamp> listed = {
        {"/d/same.dem", {10, 1}}, {"/d/grown.dem", {10, 1}}, {"/d/gone.dem", {5, 1}}, {"/d/also-gone.dem", {5, 1}}};
    const std::vector<TDemoFileEntry> found = {
        {"new.dem", "/d/new.dem", 3, 2}, {"grown.dem", "/d/grown.dem", 20, 2}, {"same.dem", "/d/same.dem", 10, 1}};
    // A found path absent from the map is added. A listed path whose stamp differs is changed. A
    // path with an equal stamp is in neither list, and listed paths not found are removed.
    const TDemoFolderChanges changes = CompareDemoFolder(listed, found);
    ASSERT_EQ(changes.Added.size(), 1u);
    EXPECT_EQ(changes.Added[0].Path, "/d/new.dem");
    ASSERT_EQ(changes.Changed.size(), 1u);
    EXPECT_EQ(changes.Changed[0].Size, 20);
    // Removed paths come out sorted, whatever order the unordered map yields them in.
    EXPECT_EQ(changes.Removed, (std::vector<std::string>{"/d/also-gone.dem", "/d/gone.dem"}));
    EXPECT_FALSE(changes.Empty());
    // Identical listings give no change at all, so Empty is true.
    EXPECT_TRUE(CompareDemoFolder({{"/d/same.dem", {10, 1}}}, {{"same.dem", "/d/same.dem", 10, 1}}).Empty());
}

} // namespace
} // namespace orvalin
