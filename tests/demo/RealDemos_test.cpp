// Every recording in the shared folder reads without a crash, gives the
// header, directory and frame counts a hex dump shows, and reads the same in
// threaded and inline mode.
#include "EventLog.h"
#include "SharedDemos.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace orvalin;
using namespace orvalin::testing;

namespace {

const std::string kDemos = ORVALIN_SHARED_DEMOS;

struct TRealDemo {
    const char* File;
    const char* Header; // the OnHeader line; empty: none
    std::vector<uint32_t> FramesPerSegment;
    size_t ReadFinishCount;
    std::vector<std::string> Errors;
    const char* Failure; // FailureText; empty after a complete reading
};

std::ostream& operator<<(std::ostream& out, const TRealDemo& demo) { return out << demo.File; }

const TRealDemo kRealDemos[] = {
    {"valve-c1a0-basic.dem", "Header HLDEMO 5 48 c1a0 valve 193192", {5, 910}, 2, {}, ""},
    {"frame-types.dem", "Header HLDEMO 5 48 c1a0 valve 1786", {9}, 2, {}, ""},
    {"cstrike-crossfire-weapon.dem", "Header HLDEMO 5 48 crossfire cstrike 495021", {5, 2707}, 2, {}, ""},
    {"cstrike-de_dust2-name-change.dem", "Header HLDEMO 5 48 de_dust2 cstrike 1284922", {17, 6419}, 2, {}, ""},
    {"cstrike-hltv-cs_assault.dem", "Header HLDEMO 5 48 cs_assault cstrike 192387", {1, 456}, 2, {}, ""},
    // "LOADING" ends with 3 and with 570 end marks in a row: the walk stops at
    // the first, the rest of the segment is checked, and "Playback" follows.
    {"cstrike-de_dust2-loading-end-frames.dem", "Header HLDEMO 5 48 de_dust2 cstrike 837920", {17, 3981}, 2, {}, ""},
    {"cstrike-kz_longjumps2.dem", "Header HLDEMO 5 48 kz_longjumps2 cstrike 1628725", {17, 8258}, 2, {}, ""},
    // Demo protocol 4: its own frame table, groups of client data, sequence
    // info, game data and an end mark (one more client data before the end).
    {"valve-proto40-c2a1.dem", "Header HLDEMO 4 40 c2a1 valve 680641", {12, 1 + 2218 + 3 * 2217}, 2, {}, ""},
    // The 280-byte header of the first releases, whose game-dir field is 128 bytes.
    {"valve-proto35-boot_camp.dem", "Header HLDEMO 4 35 boot_camp valve 319495", {8, 1 + 4 * 814}, 2, {}, ""},
    // Frames of demo protocol 5 under demo protocol 4: read by the table of 4,
    // the first game-data frame has no room for its channel header.
    {"invalid-demo-protocol.dem", "Header HLDEMO 4 48 c1a0 valve 1309", {0}, 1, {},
     "block of 0 bytes at offset 581 is shorter than its channel header"},
    // An attached error handler that leaves Stop alone ends the reading there.
    {"invalid-directory-entry-count.dem", "Header HLDEMO 5 48 c1a0 valve 1309", {}, 1,
     {"ReadError Bogus number of directory entries."}, ""},
    {"invalid-frame-type.dem", "Header HLDEMO 5 48 c1a0 valve 1786", {0}, 1, {},
     "frame of unknown type 10 at offset 544"},
    // The magic error stops at the first stop test, after OnHeader.
    {"invalid-magic.dem", "Header HLBEMO 5 48 c1a0 valve 1309", {}, 1,
     {"ReadError File is not a valid demofile. Magic missing."}, ""},
    {"invalid-netmsg-length.dem", "Header HLDEMO 5 48 c1a0 valve 1310", {0}, 1, {},
     "copy of 16777215 bytes at offset 1021 runs past the end"},
};

class RealDemos : public ::testing::TestWithParam<TRealDemo> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kDemos + "/" + GetParam().File))
            GTEST_SKIP() << "shared demos not present";
    }
};

TEST_P(RealDemos, GiveTheHeaderDirectoryAndFramesOfTheFile) {
    const TRealDemo& expected = GetParam();
    THLDemoFile demo(TReadMode::Inline);
    TEventLog log;
    log.Frames = false;
    log.Attach(demo);
    demo.Open(kDemos + "/" + expected.File);

    ASSERT_FALSE(log.Lines.empty());
    EXPECT_EQ(log.Lines.front(), "ReadStart");
    std::vector<std::string> errors;
    for (const auto& line : log.Lines)
        if (line.rfind("ReadError", 0) == 0)
            errors.push_back(line);
    EXPECT_EQ(errors, expected.Errors);
    EXPECT_EQ(log.Count("Header "), 1u);
    EXPECT_NE(std::find(log.Lines.begin(), log.Lines.end(), expected.Header), log.Lines.end());
    EXPECT_EQ(log.Count("ReadFinish"), expected.ReadFinishCount);
    EXPECT_EQ(demo.FailureText, expected.Failure);

    std::vector<uint32_t> frames;
    for (const auto& entry : demo.Entries)
        frames.push_back(static_cast<uint32_t>(entry->Frames.size()));
    EXPECT_EQ(frames, expected.FramesPerSegment);
    EXPECT_EQ(demo.FileSize, static_cast<int64_t>(std::filesystem::file_size(kDemos + "/" + expected.File)));
    EXPECT_FALSE(demo.Stream) << "the file is closed when its reading ends";
}

TEST_P(RealDemos, ReadTheSameInThreadedAndInlineMode) {
    std::vector<std::string> streams[2];
    const TReadMode modes[2] = {TReadMode::Threaded, TReadMode::Inline};
    for (int i = 0; i < 2; ++i) {
        THLDemoFile demo(modes[i]);
        TEventLog log;
        log.ErrorStop = false; // read as far as the file goes
        log.Attach(demo);
        demo.MessageReader = [](THLDemoMacroServerMessage& frame, TMemoryStream& block,
                                THLDemoFileReadThread& thread) {
            TEventLog::RaiseLine(frame, thread,
                                 "Block " + std::to_string(frame.BlockOffset) + " " +
                                     std::to_string(block.Size()));
        };
        demo.Open(kDemos + "/" + GetParam().File);
        demo.Thread->WaitFor();
        streams[i] = std::move(log.Lines);
    }
    EXPECT_GT(streams[0].size(), 3u);
    EXPECT_EQ(streams[0], streams[1]);
}

// Every recording of the shared folder, a new one too: the game's own read
// to their end, and those with recorded frame counts give them.
TEST(EveryRealDemo, ReadsToItsEndWithTheRecordedFrames) {
    const std::vector<std::string> files = test::SharedDemoFiles();
    if (files.empty())
        GTEST_SKIP() << "shared demos not present";
    for (const std::string& path : files) {
        const std::string name = std::filesystem::path(path).filename().string();
        SCOPED_TRACE(name);
        THLDemoFile demo(TReadMode::Inline);
        TEventLog log;
        log.Frames = false;
        log.Attach(demo);
        demo.Open(path);
        std::vector<uint32_t> frames;
        for (const auto& entry : demo.Entries)
            frames.push_back(static_cast<uint32_t>(entry->Frames.size()));
        const auto recorded = std::find_if(std::begin(kRealDemos), std::end(kRealDemos),
                                           [&](const TRealDemo& d) { return name == d.File; });
        if (recorded != std::end(kRealDemos)) {
            EXPECT_EQ(frames, recorded->FramesPerSegment);
        }
        if (name.starts_with("invalid-"))
            continue; // made to fail
        EXPECT_EQ(demo.FailureText, "");
        EXPECT_EQ(log.Count("ReadError"), 0u);
        EXPECT_EQ(log.Count("ReadFinish"), 2u);
        EXPECT_GE(frames.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Shared, RealDemos, ::testing::ValuesIn(kRealDemos),
                         [](const auto& info) {
                             std::string name = info.param.File;
                             name = name.substr(0, name.size() - 4);
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
