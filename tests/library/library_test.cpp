// The library over real recordings: indexing folders, finding players by name
// and SteamID, entries of changed files, an unusable database, and writers
// at once.

#include "LibraryTestSupport.h"
#include "app/details/DemoDetailsPresenter.h"
#include "app/folder/DemoList.h"
#include "platform/text/DisplayText.h"
#include "library/LibraryIndexer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace orvalin {
namespace {

namespace fs = std::filesystem;
using test::CopyDemo;

// File names of recordings from the test data; each test copies the ones it needs under names of
// its own, so searches return those new paths and never these names.
constexpr const char* kNameChange = "cstrike-de_dust2-name-change.dem";
constexpr const char* kHltv = "cstrike-hltv-cs_assault.dem";
constexpr const char* kValve = "valve-c1a0-basic.dem";

// Keeps the order the search returns, so comparing whole vectors also checks that results come
// sorted by path.
std::vector<std::string> PathsOf(const std::vector<TLibraryDemo>& demos) {
    std::vector<std::string> paths;
    for (const TLibraryDemo& demo : demos)
        paths.push_back(demo.Path);
    return paths;
}

// Each test gets a fresh temporary folder with the database in its data subfolder. FolderB lies
// two levels down, so indexing its parent b shows that demos below a folder's top level are found.
class LibraryTest : public ::testing::Test {
protected:
    testsupport::TTempFolder Temp{"library"};
    std::string Database = (Temp.Path() / "data" / "library.sqlite").string();
    fs::path FolderA = Temp.Path() / "a";
    fs::path FolderB = Temp.Path() / "b" / "nested";

    // Indexes every demo found below the given folders into the same database file that Find and
    // the tests open.
    TIndexResult Index(const std::vector<std::string>& folders) {
        return IndexDemos(Database, FindDemosBelow(folders), TIndexOptions{2});
    }
    // Opens a new library for each search, so it sees only what indexing has written to the file,
    // and returns the matching paths in search order.
    std::vector<std::string> Find(const std::string& text) {
        TLibrary library(Database);
        return PathsOf(library.Search(ParseLibraryQuery(text)));
    }
};

TEST_F(LibraryTest, FindsAPlayerByNameAndSteamIdAcrossFolders) {
    const std::string inA = CopyDemo(FolderA, kNameChange, "first.dem");
    const std::string inB = CopyDemo(FolderB, kNameChange, "second.dem");
    const std::string other = CopyDemo(FolderB, kHltv, "hltv.dem");
    CopyDemo(FolderA, kValve, "valve.dem");
    // b is passed, not FolderB, and the demos in b/nested are still found. Read therefore counts
    // all four copies, the valve one included.
    const TIndexResult result = Index({FolderA.string(), (Temp.Path() / "b").string()});
    EXPECT_EQ(result.Read, 4u);
    EXPECT_TRUE(result.Failures.empty());

    // a/first.dem sorts before b/nested/second.dem, which fixes this order. For map:cs_assault,
    // b/nested/hltv.dem falls between the two.
    const std::vector<std::string> both{inA, inB};
    EXPECT_EQ(Find("Karaul0v"), both);                    // the first name of a renaming player
    EXPECT_EQ(Find("player:222ahahahaha555"), both);      // the last one
    EXPECT_EQ(Find("steamid:76561198053761909"), both);   // the userinfo's *sid
    EXPECT_EQ(Find("7656119805376"), both);               // the start of a SteamID
    // The recording of the renaming player changes map to cs_assault.
    EXPECT_EQ(Find("map:cs_assault"), (std::vector<std::string>{inA, other, inB}));
    EXPECT_EQ(Find("server:\"1.6 server\""), std::vector<std::string>{other});
    EXPECT_EQ(Find("chat:\"changed name\""), both);       // the chat as the log shows it
    EXPECT_EQ(Find("karaul0v map:de_dust"), both);         // every word must match
    EXPECT_TRUE(Find("karaul0v map:c1a0").empty());
    EXPECT_TRUE(Find("map:karaul0v").empty());            // narrowed to maps
    EXPECT_TRUE(Find("nobodyplayedhere").empty());

    // Lookup answers only when the stamp passed matches the stored entry, so the stamp is read
    // from the file as it is now. Cells holds the demo list's column texts, indexed by
    // TDemoListRow.
    TLibrary library(Database);
    const std::optional<TLibraryDemo> known = library.Lookup(other, ReadDemoFileStamp(other));
    ASSERT_TRUE(known);
    EXPECT_EQ(known->Cells[TDemoListRow::Hltv], "Yes");
    EXPECT_EQ(known->Cells[TDemoListRow::Game], "cstrike");
    EXPECT_EQ(known->Cells[TDemoListRow::Server], "Counter-Strike 1.6 Server:0");
    // With the trailing slash the folder still selects its two entries, hltv.dem and second.dem.
    // first.dem in FolderA is not counted.
    EXPECT_EQ(library.EntriesOfFolder(FolderB.string() + "/").size(), 2u);
}

TEST_F(LibraryTest, KeepsTheChatAsTheMessagesTabShowsIt) {
    const std::string path = CopyDemo(FolderA, kNameChange, "match.dem");
    Index({FolderA.string()});
    // The window's reading of the same demo: its SayText rows are the chat.
    TDetailsViewModel model;
    // Reads the demo the way the details window does, with full decoding. Each SayText row is
    // turned into Time|Message with the same display conversion, so it compares line by line with
    // the library's chat.
    TDemoDetailsPresenter presenter(model, TReadMode::Inline);
    presenter.Decoding = TDecodingMode::Full;
    presenter.ReadRow(DemoRowOfFile(path));
    std::vector<std::string> shown;
    for (const TMessageRow& row : model.Messages)
        if (row.Type == "SayText")
            shown.push_back(row.Time + "|" + DemoTextToDisplayUtf8(row.Message));

    std::vector<std::string> kept;
    // ChatOf gives the chat stored at indexing time; Time and Text are joined exactly as the
    // window's rows are.
    for (const TDemoSummary::TChat& line : TLibrary(Database).ChatOf(path))
        kept.push_back(line.Time + "|" + line.Text);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept, shown);
    EXPECT_EQ(kept.front(), "00:00:08|* Karaul0v changed name to ahahahaha"); // not the game's #Cstrike_Name_Change
    EXPECT_EQ(TLibrary(Database).ChatOf(path).front().Sender, "ahahahaha");
    // The game's localization key is not indexed as chat words, because only the shown text is
    // kept.
    EXPECT_TRUE(Find("chat:Cstrike_Name_Change").empty());
}

TEST_F(LibraryTest, ReadsAgainADemoChangedAfterIndexing) {
    const std::string path = CopyDemo(FolderA, kNameChange, "match.dem");
    // The second run finds the file's stamp unchanged and counts the file as Known instead of
    // reading it.
    EXPECT_EQ(Index({FolderA.string()}).Read, 1u);
    EXPECT_EQ(Index({FolderA.string()}).Known, 1u); // unchanged: not read again

    // Copying another recording over the same name changes the file's stamp, so the stored entry
    // no longer matches it.
    CopyDemo(FolderA, kHltv, "match.dem");
    TLibrary library(Database);
    EXPECT_FALSE(library.Lookup(path, ReadDemoFileStamp(path))); // the entry no longer answers for the file
    EXPECT_EQ(Index({FolderA.string()}).Read, 1u);
    EXPECT_EQ(Find("map:cs_assault"), std::vector<std::string>{path});
    EXPECT_TRUE(Find("Karaul0v").empty()); // nothing of the old content is left
    // There is still one entry for the one path: the new reading replaced the old one rather than
    // being added beside it.
    EXPECT_EQ(library.DemoCount(), 1u);
}

TEST_F(LibraryTest, KeepsWhyAReadingEndedEarly) {
    // A recording the reader stops early on still gets an entry, with EndedEarly set and a
    // non-empty EndReason. The valid one beside it has neither.
    CopyDemo(FolderA, "invalid-directory-entry-count.dem", "broken.dem");
    CopyDemo(FolderA, kValve, "fine.dem");
    Index({FolderA.string()});
    TLibrary library(Database);
    const std::vector<TLibraryDemo> demos = library.EntriesOfFolder(FolderA.string());
    ASSERT_EQ(demos.size(), 2u);
    for (const TLibraryDemo& demo : demos) {
        const bool broken = fs::path(demo.Path).filename() == "broken.dem";
        EXPECT_EQ(demo.EndedEarly, broken) << demo.Path;
        EXPECT_EQ(demo.EndReason.empty(), !broken) << demo.Path;
    }
}

TEST_F(LibraryTest, SetsAsideAnUnusableDatabaseAndMakesANewOne) {
    const std::string path = CopyDemo(FolderA, kNameChange, "match.dem");
    fs::create_directories(fs::path(Database).parent_path());
    // Two kinds of unusable file are tried: plain text, and 8192 bytes of one repeated value. The
    // second pass meets the .broken file left by the first, yet the file is still set aside and
    // the new library starts empty.
    for (const std::string& garbage : {std::string("not a database at all"), std::string(8192, '\x5a')}) {
        std::ofstream(Database, std::ios::binary | std::ios::trunc) << garbage;
        TLibrary library(Database);
        EXPECT_NE(library.Notice().find("set aside"), std::string::npos) << library.Notice();
        EXPECT_TRUE(fs::exists(Database + ".broken"));
        EXPECT_EQ(library.DemoCount(), 0u);
    }
    // The replacement file works as a normal library: indexing fills it and the player is found.
    EXPECT_EQ(Index({FolderA.string()}).Read, 1u);
    EXPECT_EQ(Find("Karaul0v"), std::vector<std::string>{path});
    EXPECT_TRUE(TLibrary(Database).Notice().empty()); // a good library is left alone
}

TEST_F(LibraryTest, SetsAsideALibraryFoundDamagedInUse) {
    const std::string path = CopyDemo(FolderA, kNameChange, "match.dem");
    CopyDemo(FolderA, kHltv, "hltv.dem");
    Index({FolderA.string()});
    // Every page but the first (the schema) overwritten: the library opens, and fails when used.
    const auto size = fs::file_size(Database);
    ASSERT_GT(size, 3 * 4096u);
    {
        std::fstream file(Database, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(4096);
        file << std::string(size - 4096, '\xff');
    }
    // The error is caught here so its message can be checked. If Search does not throw, told stays
    // empty and the checks below fail.
    std::string told;
    try {
        TLibrary library(Database);
        EXPECT_EQ(library.Notice(), ""); // the schema is whole
        library.Search(ParseLibraryQuery("Karaul0v"));
    } catch (const ELibraryError& e) {
        told = e.what();
    }
    // rfind at position 0 checks that the message starts with this text.
    EXPECT_EQ(told.rfind("Cannot search the demo library", 0), 0u) << told;
    EXPECT_NE(told.find("set aside"), std::string::npos) << told;
    EXPECT_TRUE(fs::exists(Database + ".broken"));
    // The damaged file now lies at .broken, so a new library opens empty and a full reindex reads
    // both demos again.
    TLibrary library(Database);
    EXPECT_EQ(library.DemoCount(), 0u);
    EXPECT_EQ(Index({FolderA.string()}).Read, 2u);
    EXPECT_EQ(Find("Karaul0v"), std::vector<std::string>{path});
}

TEST_F(LibraryTest, WritersOnTwoConnectionsAtOnce) {
    for (int i = 0; i < 12; ++i)
        CopyDemo(FolderA, i % 2 ? kNameChange : kHltv, "demo" + std::to_string(i) + ".dem");
    // Constructs and at once destroys a library, so the database exists before the two connections
    // start writing.
    TLibrary{Database};
    // Another program storing its readings while the folder is indexed.
    std::atomic<bool> indexing{true};
    std::string failure;
    // The other writer keeps storing while indexing runs, and at least 20 times in all. It cycles
    // through five paths, so its stores end as five entries however many there are; each store
    // carries one more player than the last.
    std::thread other([&] {
        try {
            TLibrary library(Database);
            TDemoSummary summary;
            for (int i = 0; indexing.load() || i < 20; ++i) {
                summary.Path = (Temp.Path() / ("other" + std::to_string(i % 5) + ".dem")).string();
                summary.Players.push_back({static_cast<uint32_t>(i), "Writer", "", "", 1, 2});
                library.Store(summary);
            }
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    const TIndexResult result = Index({FolderA.string()});
    indexing = false;
    other.join();
    // failure is read only after join, so the thread's write to it is finished.
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(result.Failures.empty()) << result.Failures.front();
    EXPECT_EQ(result.Read, 12u);
    // The 12 indexed demos plus the other writer's five paths give 17.
    EXPECT_EQ(TLibrary(Database).DemoCount(), 17u);
}

TEST_F(LibraryTest, FoldersAreKeptInOrder) {
    TLibrary library(Database);
    // Adding /demos/b a second time keeps one copy in its first place. Removal is written to the
    // file, as a new library on it shows.
    library.AddFolder("/demos/b");
    library.AddFolder("/demos/a");
    library.AddFolder("/demos/b");
    EXPECT_EQ(library.Folders(), (std::vector<std::string>{"/demos/b", "/demos/a"}));
    library.RemoveFolder("/demos/b");
    EXPECT_EQ(TLibrary(Database).Folders(), std::vector<std::string>{"/demos/a"});
}

} // namespace
} // namespace orvalin
