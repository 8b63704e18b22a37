// A reading that ends on a failure shows it where a user looks: a line in the
// Errors view, the error picture and that line in the row's Server cell, and
// the percent reached followed by "(ended early)". A stopped reading does not.
// A recording without its directory is read as an interrupted one.

#include "app/details/DemoDetailsPresenter.h"

#include "TempFolder.h"
#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace orvalin {
namespace {

using demobuilder::TBytes;
using demobuilder::TDemoBuilder;
using testing::TempFolder;

struct TEarlyEndCase {
    const char* Name;
    void (*Shape)(TDemoBuilder&);
    const char* Line; // the start of the Errors line
};

const TEarlyEndCase kEarlyEnds[] = {
    {"BlockPastTheEnd",
     [](TDemoBuilder& d) { d.AddSegment().Frame7(1, 2).GameDataDeclared(0x7FFFFFFF, {1, 1}); },
     "Reading ended early at offset 561: copy of 2147483647 bytes at offset 1038 runs past the end"},
    {"WalkMissesTheSegmentEnd",
     [](TDemoBuilder& d) { d.AddSegment("Playback").Frame7(1, 2).LastInSegment().Tail = {1}; },
     "Reading ended early at offset 561: the frames of segment 0 (\"Playback\") end at offset 570, not at "
     "its end 571"},
    {"UnknownFrameType", [](TDemoBuilder& d) { d.AddSegment().Frame7(1, 2).Raw(10); },
     "Reading ended early at offset 561: frame of unknown type 10 at offset 561"},
    // A temporary entity that the plain decoding cannot read.
    {"DecodingError", [](TDemoBuilder& d) { d.AddSegment().Frame7(1, 2).GameData(TBytes().U8(23).U8(117).Fill(7).Data); },
     "Reading ended early at offset 561: "},
};

class EarlyEndRead : public ::testing::Test {
protected:
    TempFolder Folder;
    TDetailsViewModel Model;

    void Read(const TDemoBuilder& demo, bool partial = false) {
        const std::string path = Folder.File("demo.dem");
        ASSERT_TRUE(demo.WriteFile(path));
        TDemoDetailsPresenter presenter(Model, TReadMode::Inline);
        presenter.NotCompleteDemoRead = partial;
        TDemoListRow row;
        row.Caption = "demo.dem";
        row.Path = path;
        presenter.SetSelectedRow(TSelectedDemoRow{row, 0});
        ASSERT_TRUE(presenter.ListView1Change(row, TItemChange::State));
    }
};

class EarlyEnd : public EarlyEndRead, public ::testing::WithParamInterface<TEarlyEndCase> {};

TEST_P(EarlyEnd, ShowsInErrorsTheRowAndTheStatusBar) {
    TDemoBuilder demo;
    GetParam().Shape(demo);
    Read(demo);
    ASSERT_EQ(Model.Errors.size(), 1u);
    const std::string& line = Model.Errors[0];
    EXPECT_EQ(line.rfind(GetParam().Line, 0), 0u) << line;
    ASSERT_TRUE(Model.SelectedRow);
    EXPECT_EQ(Model.SelectedRow->Picture, 1);
    EXPECT_EQ(Model.SelectedRow->Row.SubItems[TDemoListRow::Server], line);
    EXPECT_NE(Model.Progress.find("% (ended early)"), std::string::npos) << Model.Progress;
    EXPECT_NE(Model.Progress, "100% (ended early)");
}

INSTANTIATE_TEST_SUITE_P(Cases, EarlyEnd, ::testing::ValuesIn(kEarlyEnds),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EarlyEndRead, AStoppedReadingIsNoError) {
    TDemoBuilder demo;
    auto& playback = demo.AddSegment();
    for (int i = 0; i < 1500; ++i)
        playback.Frame7(1, 2);
    playback.GameDataDeclared(0x7FFFFFFF, {1}); // never reached
    Read(demo, true);
    EXPECT_TRUE(Model.Errors.empty());
    EXPECT_EQ(Model.Progress.find("ended early"), std::string::npos);
    EXPECT_EQ(Model.SelectedRow->Picture, 0);
}

TEST_F(EarlyEndRead, ARecordingWithoutItsDirectoryIsReadAsInterrupted) {
    TDemoBuilder demo;
    demo.AddSegment("LOADING").At(40, 1).Frame7(1, 2).LastInSegment();
    demo.AddSegment().At(0, 1).Frame2().At(61.5f, 2).Frame7(1, 2).At(75.25f, 3).Frame7(1, 2);
    demo.OmitDirectory = true;
    demo.DirOffset = 0;
    Read(demo);
    EXPECT_EQ(Model.Errors, (std::vector<std::string>{"Bogus number of directory entries.",
                                                      "No directory: read as an interrupted recording."}));
    EXPECT_EQ(Model.General.Duration, "00:01:15");
    EXPECT_EQ(Model.Progress, "100%");
}

} // namespace
} // namespace orvalin
