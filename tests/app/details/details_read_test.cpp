// The presenter reading real files through the demo file: which selections
// open a demo, and the partial read.

#include "app/details/DemoDetailsPresenter.h"
#include "app/reading/ReadProgress.h"

#include "TempFolder.h"
#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orvalin {
namespace {

namespace fs = std::filesystem;
using demobuilder::TDemoBuilder;

using testing::TempFolder;

// A demo whose "Playback" segment has frameCount type-7 frames.
std::string WriteDemo(const TempFolder& folder, const std::string& name, int frameCount,
                      const std::string& map = "c1a0") {
    TDemoBuilder demo;
    demo.MapName = map;
    auto& playback = demo.AddSegment("Playback");
    playback.TrackTime = 12.5f;
    for (int i = 0; i < frameCount; ++i)
        playback.At(0.01f * static_cast<float>(i)).Frame7(1, 2);
    playback.LastInSegment();
    const std::string path = folder.File(name);
    EXPECT_TRUE(demo.WriteFile(path));
    return path;
}

TDemoListRow RowOf(const std::string& path) {
    TDemoListRow row;
    row.Caption = fs::path(path).filename().string();
    row.Path = path;
    return row;
}

class DetailsReadTest : public ::testing::Test {
protected:
    TempFolder Folder;
    TDetailsViewModel Model;
    TDemoDetailsPresenter Presenter{Model, TReadMode::Inline};
    int ReadStarts = 0;
    int ProgressNotes = 0;

    void SetUp() override {
        Model.OnChange = [this](const TViewChangeNote& note) {
            ProgressNotes += note.View == TDetailsView::Progress;
            // A read start clears the Errors view first.
            if (note.View == TDetailsView::Errors && note.Change == TViewChange::Reset)
                ++ReadStarts;
        };
    }

    bool Select(const std::string& path, TItemChange change = TItemChange::State) {
        const TDemoListRow row = RowOf(path);
        Presenter.SetSelectedRow(TSelectedDemoRow{row, 0});
        return Presenter.ListView1Change(row, change);
    }
};

TEST_F(DetailsReadTest, TheDemoReadLastIsNotReadAgain) {
    const std::string a = WriteDemo(Folder, "a.dem", 3, "map_a");
    const std::string b = WriteDemo(Folder, "b.dem", 3, "map_b");
    EXPECT_TRUE(Select(a));
    EXPECT_EQ(Model.General.Map, "map_a");
    EXPECT_FALSE(Select(a));
    EXPECT_EQ(ReadStarts, 1);
    EXPECT_TRUE(Select(b));
    EXPECT_EQ(Model.General.Map, "map_b");
    EXPECT_TRUE(Select(a));
    EXPECT_EQ(Model.General.Map, "map_a");
    EXPECT_EQ(ReadStarts, 3);
}

TEST_F(DetailsReadTest, OnlyAStateChangeOfTheSelectedRowWithAnExistingFileOpens) {
    const std::string a = WriteDemo(Folder, "a.dem", 3);
    const std::string b = WriteDemo(Folder, "b.dem", 3);
    EXPECT_FALSE(Select(a, TItemChange::Text));
    EXPECT_FALSE(Select(Folder.File("missing.dem")));
    // A change reported for a row that is not the selected one.
    Presenter.SetSelectedRow(TSelectedDemoRow{RowOf(b), 0});
    EXPECT_FALSE(Presenter.ListView1Change(RowOf(a), TItemChange::State));
    EXPECT_EQ(Presenter.DemoFile(), nullptr);
    EXPECT_EQ(ReadStarts, 0);
    // A folder is no demo file.
    EXPECT_FALSE(Select(Folder.File("")));
}

TEST_F(DetailsReadTest, WholeDemoIsReadWithoutThePreference) {
    const std::string path = WriteDemo(Folder, "long.dem", 5000);
    EXPECT_TRUE(Select(path));
    EXPECT_GE(Presenter.FrameEventCount(), 5000u);
    EXPECT_EQ(Model.Progress, "100%");
    // The status bar is repainted when the percent changes, not at every frame.
    EXPECT_LE(ProgressNotes, 101);
    EXPECT_EQ(Model.General.Duration, "00:00:12");
}

TEST_F(DetailsReadTest, PartialReadStopsAtThe1001stFrameAndShowsThePercentThen) {
    const std::string path = WriteDemo(Folder, "long.dem", 5000);
    // Where the reader stands at each frame event, seen through a plain demo file.
    std::vector<int64_t> positions;
    int64_t fileSize = 0;
    {
        THLDemoFile file(TReadMode::Inline);
        file.OnFrame = [&](THLDemoMacro&, bool&) { positions.push_back(file.Position.load()); };
        file.Open(path);
        fileSize = file.FileSize;
    }
    ASSERT_GT(positions.size(), 1001u);

    Presenter.NotCompleteDemoRead = true;
    EXPECT_TRUE(Select(path));
    EXPECT_EQ(Presenter.FrameEventCount(), 1001u);
    EXPECT_EQ(Model.Progress, FormatReadProgress(positions[1000], fileSize));
    EXPECT_NE(Model.Progress, "100%");
    // The read ended normally: HLTV settled, no error.
    EXPECT_EQ(Model.Server.Hltv, "No");
    EXPECT_TRUE(Model.Errors.empty());
}

TEST_F(DetailsReadTest, ReadAgainReadsTheLastDemoWithThePreferencesOfNow) {
    EXPECT_FALSE(Presenter.ReadAgain()); // nothing read yet
    const std::string path = WriteDemo(Folder, "long.dem", 5000);
    EXPECT_TRUE(Select(path));
    EXPECT_GE(Presenter.FrameEventCount(), 5000u);
    Presenter.NotCompleteDemoRead = true;
    EXPECT_TRUE(Presenter.ReadAgain());
    EXPECT_EQ(Presenter.FrameEventCount(), 1001u);
    Presenter.NotCompleteDemoRead = false;
    EXPECT_TRUE(Presenter.ReadAgain());
    EXPECT_GE(Presenter.FrameEventCount(), 5000u);
    EXPECT_EQ(ReadStarts, 3);
    // Another row selected (its file gone, so nothing read): not into that row.
    Presenter.SetSelectedRow(TSelectedDemoRow{RowOf(Folder.File("gone.dem")), 0});
    EXPECT_FALSE(Presenter.ReadAgain());
    Presenter.SetSelectedRow(std::nullopt);
    fs::remove(path);
    EXPECT_FALSE(Presenter.ReadAgain());
}

TEST_F(DetailsReadTest, AFailedValidationShowsInErrorsAndTheRow) {
    TDemoBuilder demo;
    demo.Magic = "HLBEMO";
    demo.AddSegment("Playback").Frame7(1, 2).LastInSegment();
    const std::string path = Folder.File("bad.dem");
    ASSERT_TRUE(demo.WriteFile(path));
    EXPECT_TRUE(Select(path));
    ASSERT_FALSE(Model.Errors.empty());
    ASSERT_TRUE(Model.SelectedRow);
    EXPECT_EQ(Model.SelectedRow->Row.SubItems[TDemoListRow::Server], "ERROR: " + Model.Errors.front());
    EXPECT_EQ(Model.SelectedRow->Picture, 1);
}

} // namespace
} // namespace orvalin
