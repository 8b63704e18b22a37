// Demos whose files went: a search forgets those gone from their folder and
// keeps those whose folder is not there either, an indexing forgets those
// gone from below its folders, and a renamed demo's entry follows it.

#include "LibraryTestSupport.h"
#include "library/GoneDemos.h"
#include "library/LibraryIndexer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvalin {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> PathsOf(const std::vector<TLibraryDemo>& demos) {
    std::vector<std::string> paths;
    for (const TLibraryDemo& demo : demos)
        paths.push_back(demo.Path);
    return paths;
}

class GoneDemosTest : public ::testing::Test {
protected:
    testsupport::TTempFolder Temp{"gone-demos"};
    std::string Database = (Temp.Path() / "data" / "library.sqlite").string();

    // Demo of player "alpha" at relative below the temporary folder, its file written when there.
    std::string Demo(const std::string& relative, bool there, const std::string& map = "de_dust2") {
        const fs::path path = Temp.Path() / relative;
        fs::create_directories(path.parent_path());
        if (there)
            Temp.Write(relative, "");
        TDemoSummary demo;
        demo.Path = path.string();
        demo.Stamp = {100, 1};
        demo.Map = map;
        demo.Players.push_back({1, "alpha", "STEAM_0:1:2", "CT", 1, 2});
        demo.Chat.push_back({"00:00:01", "alpha", "alpha : gg"});
        TLibrary(Database).Store(demo);
        return demo.Path;
    }
    std::string In(const std::string& relative) const { return (Temp.Path() / relative).string(); }
};

TEST_F(GoneDemosTest, ASearchForgetsGoneDemosAndKeepsUnreachableOnes) {
    const std::string there = Demo("a/there.dem", true);
    Demo("a/deleted.dem", false);
    const std::string folderNow = Demo("a/folder.dem", false);
    fs::create_directories(folderNow); // a folder took its name
    Demo("away/far.dem", false);
    fs::remove(Temp.Path() / "away"); // a disk not mounted, or a folder moved away
    // Below a library folder that is there, a folder that went was renamed or moved.
    Demo("lib/season/moved.dem", false);
    fs::remove(Temp.Path() / "lib" / "season");

    TLibrary library(Database);
    library.AddFolder(In("lib"));
    TLibraryMatches found = SearchPresentDemos(library, ParseLibraryQuery("alpha"), 100);
    EXPECT_EQ(PathsOf(found.Demos), (std::vector<std::string>{there, In("away/far.dem")}));
    EXPECT_EQ(found.Total, 2u);
    EXPECT_FALSE(found.Demos[0].Unreachable);
    EXPECT_TRUE(found.Demos[1].Unreachable);
    EXPECT_EQ(library.DemoCount(), 2u); // the unreachable one is kept for when it comes back
    EXPECT_FALSE(library.Lookup(In("a/deleted.dem"), TDemoFileStamp{100, 1}));

    // Back again: no longer marked.
    Temp.Write("away/far.dem", "");
    found = SearchPresentDemos(library, ParseLibraryQuery("alpha"), 100);
    ASSERT_EQ(found.Demos.size(), 2u);
    EXPECT_FALSE(found.Demos[1].Unreachable);
    EXPECT_EQ(DemoFileState(In("away/far.dem"), {}), TDemoFileState::There);
    EXPECT_EQ(DemoFileState(In("a/deleted.dem"), {}), TDemoFileState::Gone);
    EXPECT_EQ(DemoFileState(In("lib/gone/x.dem"), {}), TDemoFileState::Unreachable);
    EXPECT_EQ(DemoFileState(In("lib/gone/x.dem"), {In("lib")}), TDemoFileState::Gone);
    EXPECT_EQ(DemoFileState(In("libx/gone/x.dem"), {In("lib")}), TDemoFileState::Unreachable);
}

// m0 to m5 by path; m0, m1 and m3 are gone: a page they were on is filled
// from beyond it. Demos beyond the page are counted unlooked at (m3 by a page of one).
TEST_F(GoneDemosTest, APageShortOfGoneDemosIsFilledFromBeyondIt) {
    struct TCase {
        size_t Limit;
        std::vector<const char*> Shown;
        uint64_t Total;
    };
    const TCase cases[] = {
        {1, {"m2"}, 4},
        {2, {"m2", "m4"}, 3},
        {3, {"m2", "m4", "m5"}, 3},
        {100, {"m2", "m4", "m5"}, 3},
    };
    for (const TCase& c : cases) {
        fs::remove_all(Temp.Path());
        for (int i = 0; i < 6; ++i)
            Demo("a/m" + std::to_string(i) + ".dem", i == 2 || i > 3);
        TLibrary library(Database);
        const TLibraryMatches found =
            SearchPresentDemos(library, ParseLibraryQuery("player:alpha"), c.Limit);
        std::vector<std::string> expected;
        for (const char* name : c.Shown)
            expected.push_back(In(std::string("a/") + name + ".dem"));
        EXPECT_EQ(PathsOf(found.Demos), expected) << c.Limit;
        EXPECT_EQ(found.Total, c.Total) << c.Limit;
    }
}

TEST_F(GoneDemosTest, IndexingForgetsWhatIsGoneFromBelowItsFolders) {
    const std::string kept = Demo("lib/kept.dem", true);
    Demo("lib/deleted.dem", false);
    Demo("lib/season/moved.dem", false);
    fs::remove(Temp.Path() / "lib" / "season"); // its folder renamed or moved
    // Reached through a link the walk does not follow: still there.
    Temp.Write("outside/linked.dem", "");
    fs::create_directory_symlink(Temp.Path() / "outside", Temp.Path() / "lib" / "link");
    const std::string linked = Demo("lib/link/linked.dem", true);
    // Beside the folder, not below it, though its name starts alike.
    const std::string beside = Demo("libx/gone.dem", false);
    // Below a library folder that is not there itself: a disk not mounted.
    const std::string unmounted = Demo("disk/demos/gone.dem", false);
    fs::remove_all(Temp.Path() / "disk");
    // Read once from a folder that is no library folder.
    const std::string elsewhere = Demo("elsewhere/gone.dem", false);

    const std::vector<std::string> folders{In("lib") + "/", In("disk/demos")};
    const std::vector<std::string> found = FindDemosBelow(folders);
    EXPECT_EQ(found, std::vector<std::string>{kept});
    TLibrary library(Database);
    EXPECT_EQ(ForgetGoneDemos(library, folders, found), 2u);
    EXPECT_EQ(library.PathsBelow(Temp.Path().string()),
              (std::vector<std::string>{unmounted, elsewhere, kept, linked, beside}));
    EXPECT_EQ(ForgetGoneDemos(library, folders, found), 0u);
}

TEST_F(GoneDemosTest, ARenamedDemoKeepsItsEntryUnderTheNewName) {
    const std::string old = Demo("a/old.dem", true, "cs_italy");
    const std::string taken = Demo("a/taken.dem", true);
    TLibrary library(Database);
    library.Move(old, taken); // over another demo's entry
    EXPECT_EQ(library.DemoCount(), 1u);
    const std::optional<TLibraryDemo> moved = library.Lookup(taken, TDemoFileStamp{100, 1});
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->Map, "cs_italy");
    EXPECT_EQ(library.ChatOf(taken).size(), 1u);

    const std::string away = In("b/new.dem");
    library.Move(taken, away);
    library.Move(In("a/unknown.dem"), In("a/taken.dem")); // no entry: nothing happens
    EXPECT_EQ(PathsOf(library.Search(ParseLibraryQuery("map:cs_italy"))),
              std::vector<std::string>{away});
    EXPECT_TRUE(library.EntriesOfFolder(In("a")).empty());
    EXPECT_EQ(PathsOf(library.EntriesOfFolder(In("b"))), std::vector<std::string>{away});
    EXPECT_EQ(library.DemoCount(), 1u);
}

} // namespace
} // namespace orvalin
