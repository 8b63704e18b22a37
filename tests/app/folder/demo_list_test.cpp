/*
 * Exercises the demo folder list. It covers how a byte count becomes the kilobyte text of a cell,
 * how cells and rows compare and sort, which file names count as demos, and how a real temporary
 * folder is scanned into rows. Sorting goes by the displayed text, not by the number behind it.
 * The DemoFolder fixture gives each test its own folder and removes it afterwards.
 */
#include "app/folder/DemoList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace orvalin {
namespace {

namespace fs = std::filesystem;

// One byte count and the exact cell text expected for it with "," as the thousands separator.
struct SizeCase {
    int64_t Size;
    const char* Text;
};

class DemoSizeText : public testing::TestWithParam<SizeCase> {};

TEST_P(DemoSizeText, FormatsKilobytes) {
    EXPECT_EQ(FormatDemoSize(GetParam().Size, ","), GetParam().Text);
}

// Zero gives 0KB and 1 to 1023 bytes give an unpadded 1KB. From 1024 bytes the count rounds half
// up (1535 gives 1, 1536 gives 2) and is right-aligned in three places. From 1,024KB on, the
// separator groups the thousands. -1 reads n/a and -2 an empty cell.
INSTANTIATE_TEST_SUITE_P(Sizes, DemoSizeText,
                         testing::Values(SizeCase{-1, "n/a"}, SizeCase{-2, ""}, SizeCase{0, "0KB"},
                                         SizeCase{1, "1KB"}, SizeCase{1023, "1KB"},
                                         SizeCase{1024, "  1KB"}, SizeCase{1535, "  1KB"},
                                         SizeCase{1536, "  2KB"}, SizeCase{10 * 1024, " 10KB"},
                                         SizeCase{999 * 1024, "999KB"},
                                         SizeCase{1048576, "1,024KB"},
                                         SizeCase{1024LL * 1234567, "1,234,567KB"},
                                         // Past 2 GiB the size stays a size, not a negative count.
                                         SizeCase{3LL * 1024 * 1024 * 1024, "3,145,728KB"}));

// The separator is put in as given; an empty one leaves the digits ungrouped.
TEST(DemoSizeText, UsesTheGivenSeparator) {
    EXPECT_EQ(FormatDemoSize(1048576, "."), "1.024KB");
    EXPECT_EQ(FormatDemoSize(1048576, ""), "1024KB");
}

TEST(DemoListCompare, FoldsOnlyAsciiLettersAndPutsPrefixesFirst) {
    EXPECT_EQ(CompareDemoListTexts("abc", "ABC"), 0);
    EXPECT_LT(CompareDemoListTexts("A.dem", "b.dem"), 0);
    // A space sorts before any digit, so the padded "  2KB" precedes "0KB". "1,024KB" precedes
    // "999KB" because '1' is below '9'.
    EXPECT_LT(CompareDemoListTexts("  2KB", "0KB"), 0);
    EXPECT_LT(CompareDemoListTexts("1,024KB", "999KB"), 0);
    // A text that is a prefix of another compares lower, in either argument order.
    EXPECT_LT(CompareDemoListTexts("ab", "abc"), 0);
    EXPECT_GT(CompareDemoListTexts("abc", "ab"), 0);
    // 'a' compares as 'A' (0x41), below '_' (0x5F).
    EXPECT_LT(CompareDemoListTexts("a", "_"), 0);
    // Bytes above 0x7F compare by value and are not folded.
    EXPECT_GT(CompareDemoListTexts("\xe9", "z"), 0);
    // Two different bytes above 0x7F never compare equal.
    EXPECT_NE(CompareDemoListTexts("\xe9", "\xc9"), 0);
}

// Builds a row with only a caption and a size cell, enough for the sort and compare tests.
TDemoListRow Row(std::string caption, std::string size) {
    TDemoListRow row;
    row.Caption = std::move(caption);
    row.SubItems[TDemoListRow::Size] = std::move(size);
    return row;
}

TEST(DemoListSort, SortsByTheDisplayedTextOfTheColumn) {
    std::vector<TDemoListRow> rows{Row("b.dem", "0KB"), Row("A.dem", "999KB"), Row("c.dem", "  2KB"),
                                   Row("d.dem", "1,024KB")};
    // Column 0 sorts by Caption and column 1 by the Size cell, ignoring ASCII case, so "A.dem"
    // comes before "b.dem".
    SortDemoList(rows, 0);
    EXPECT_EQ(rows[0].Caption, "A.dem");
    EXPECT_EQ(rows[1].Caption, "b.dem");
    SortDemoList(rows, 1);
    std::vector<std::string> sizes;
    for (const auto& row : rows)
        sizes.push_back(row.SubItems[TDemoListRow::Size]);
    // The sizes end up in text order, not by value: the padded cell, then "0KB", then "1,024KB"
    // before "999KB".
    EXPECT_EQ(sizes, (std::vector<std::string>{"  2KB", "0KB", "1,024KB", "999KB"}));
    // A second sort by the same column keeps the order.
    auto again = rows;
    SortDemoList(again, 1);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(again[i].Caption, rows[i].Caption);
}

TEST(DemoListSort, ColumnsWithoutACellCompareEqual) {
    // No row has a cell for column 9, so any two rows compare equal there and the sort keeps their
    // order.
    EXPECT_EQ(ListView1Compare(Row("a", "1KB"), Row("b", "2KB"), 9), 0);
}

// A demo name must end in .dem in any letter case, must have something before that extension, and
// must not start with a dot.
TEST(DemoFileName, EndsInDemInAnyCaseAndIsNotHidden) {
    EXPECT_TRUE(IsDemoFileName("match.dem"));
    EXPECT_TRUE(IsDemoFileName("MATCH.DEM"));
    EXPECT_TRUE(IsDemoFileName("x.DeM"));
    EXPECT_FALSE(IsDemoFileName(".hidden.dem"));
    EXPECT_FALSE(IsDemoFileName(".dem"));
    EXPECT_FALSE(IsDemoFileName("match.dem.bak"));
    EXPECT_FALSE(IsDemoFileName("matchdem"));
    EXPECT_FALSE(IsDemoFileName("dem"));
}

class DemoFolder : public testing::Test {
protected:
    // The folder name joins the process id and the test name, so concurrent runs and separate
    // tests never share a folder. A leftover from an earlier run is removed first.
    void SetUp() override {
        Folder = fs::temp_directory_path() /
                 ("orvalin-demo-list-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }

    // Creates or replaces a file holding exactly size bytes of 'x'.
    void Write(const std::string& name, size_t size) {
        std::ofstream(Folder / name, std::ios::binary) << std::string(size, 'x');
    }

    fs::path Folder;
};

// Only .dem files and links leading to them are listed. A text file, a hidden name, a partial
// download, a folder named like a demo, a broken link and a link to a folder are all left out.
TEST_F(DemoFolder, ListsPlainDemoFilesSortedByName) {
    Write("b.dem", 1536);
    Write("A.DEM", 0);
    Write("c.Dem", 1048576);
    Write("notes.txt", 10);
    Write(".hidden.dem", 10);
    Write("demo.dem.part", 10);
    fs::create_directory(Folder / "folder.dem");
    fs::create_symlink(Folder / "b.dem", Folder / "link.dem");
    fs::create_symlink(Folder / "missing.dem", Folder / "broken.dem");
    fs::create_directory_symlink(Folder / "folder.dem", Folder / "dirlink.dem");

    bool ok = false;
    // ok reports whether the folder could be read at all; the rows come back sorted by name.
    const auto rows = ListDemoFolder(Folder.string(), ",", 0, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Caption, "A.DEM");
    EXPECT_EQ(rows[0].SubItems[TDemoListRow::Size], "0KB");
    EXPECT_EQ(rows[1].Caption, "b.dem");
    EXPECT_EQ(rows[1].SubItems[TDemoListRow::Size], "  2KB");
    EXPECT_EQ(rows[2].Caption, "c.Dem");
    EXPECT_EQ(rows[2].SubItems[TDemoListRow::Size], "1,024KB");
    // The link keeps its own name and path but takes the size of the file it points to.
    EXPECT_EQ(rows[3].Caption, "link.dem");
    EXPECT_EQ(rows[3].FileSize, 1536);
    EXPECT_EQ(rows[3].Path, (Folder / "link.dem").string());
    // A scan fills only the name and size; the Hltv, Game and Server cells stay empty.
    for (const auto& row : rows) {
        EXPECT_EQ(row.SubItems[TDemoListRow::Hltv], "");
        EXPECT_EQ(row.SubItems[TDemoListRow::Game], "");
        EXPECT_EQ(row.SubItems[TDemoListRow::Server], "");
    }
}

TEST_F(DemoFolder, EmptyFolderAndMissingFolder) {
    bool ok = false;
    EXPECT_TRUE(ListDemoFolder(Folder.string(), ",", 0, &ok).empty());
    EXPECT_TRUE(ok);
    // A missing folder also gives no rows, and ok set to false is what tells it apart from an
    // empty folder.
    EXPECT_TRUE(ListDemoFolder((Folder / "nowhere").string(), ",", 0, &ok).empty());
    EXPECT_FALSE(ok);
}

TEST_F(DemoFolder, ScanStopsWhenAsked) {
    Write("a.dem", 1);
    Write("b.dem", 1);
    std::atomic<bool> stop{false};
    int seen = 0;
    // The callback raises the stop flag on the first entry, so the second file is never passed on,
    // and the scan still returns true.
    EXPECT_TRUE(ScanDemoFolder(Folder.string(), [&](const TDemoFileEntry&) {
        ++seen;
        stop = true;
        return true;
    }, &stop));
    EXPECT_EQ(seen, 1);
}

} // namespace
} // namespace orvalin
