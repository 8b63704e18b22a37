// A reading from a file sees the same records and blocks as one from memory,
// whether a block lies whole in the file stream's read buffer (read where it
// lies) or runs across the buffer's edge (copied), and fails the same way.
#include "EventLog.h"
#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace orvalin;
using namespace orvalin::testing;
using namespace orvalin::demobuilder;

namespace {

struct TReading {
    std::vector<std::string> Lines;
    std::vector<std::vector<uint8_t>> Blocks;
    std::string Failure;
};

void Attach(THLDemoFile& demo, TEventLog& log, TReading& reading) {
    log.Attach(demo);
    demo.MessageReader = [&reading](THLDemoMacroServerMessage& frame, TMemoryStream& block,
                                    THLDemoFileReadThread&) {
        EXPECT_EQ(block.Size(), frame.BlockLength);
        EXPECT_EQ(block.Position(), 0);
        reading.Blocks.emplace_back(block.Data().begin(), block.Data().end());
    };
}

TReading ReadFromMemory(const std::vector<uint8_t>& bytes) {
    THLDemoFile demo(TReadMode::Inline);
    TEventLog log;
    TReading reading;
    Attach(demo, log, reading);
    TMemoryStream stream(bytes);
    demo.ReadStream(&stream);
    reading.Lines = log.Lines;
    reading.Failure = demo.FailureText;
    return reading;
}

TReading ReadFromFile(const std::vector<uint8_t>& bytes, TReadMode mode) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("orvalin-blocks-" + std::to_string(::getpid()) + ".dem"))
                                 .string();
    EXPECT_TRUE(WriteBytes(path, bytes));
    TReading reading;
    {
        THLDemoFile demo(mode);
        TEventLog log;
        Attach(demo, log, reading);
        demo.Open(path);
        demo.Thread->WaitFor();
        reading.Lines = log.Lines;
        reading.Failure = demo.FailureText;
    }
    std::filesystem::remove(path);
    return reading;
}

// Blocks of every size up to a few kilobytes, their bytes telling them apart,
// with other frame kinds between them; about 600 KB, so many blocks cross
// the edges of the read buffer.
std::vector<uint8_t> BlocksOfManySizes(TDemoBuilder& demo) {
    TSegment& segment = demo.AddSegment();
    for (uint32_t i = 0; i < 700; ++i) {
        std::vector<uint8_t> block((i * 37) % 1700);
        for (size_t b = 0; b < block.size(); ++b)
            block[b] = static_cast<uint8_t>(i + b * 13);
        segment.GameData(block, static_cast<uint8_t>(i % 2));
        if (i % 5 == 0)
            segment.Frame9(std::vector<uint8_t>(i % 300, static_cast<uint8_t>(i)));
        if (i % 7 == 0)
            segment.Frame6(i, i + 1, 0.5f);
    }
    segment.LastInSegment();
    return demo.Build();
}

TEST(BlocksAcrossTheFileBuffer, AFileReadingSeesWhatAMemoryReadingSees) {
    TDemoBuilder demo;
    const std::vector<uint8_t> bytes = BlocksOfManySizes(demo);
    ASSERT_GT(bytes.size(), 8u * 64 * 1024);
    const TReading expected = ReadFromMemory(bytes);
    ASSERT_EQ(expected.Blocks.size(), 700u);
    for (uint32_t i = 0; i < 700; ++i)
        ASSERT_EQ(expected.Blocks[i].size(), (i * 37) % 1700u) << i;
    EXPECT_EQ(expected.Blocks[699][1], static_cast<uint8_t>(699 + 13));
    EXPECT_EQ(expected.Failure, "");
    for (TReadMode mode : {TReadMode::Inline, TReadMode::Threaded}) {
        const TReading fromFile = ReadFromFile(bytes, mode);
        EXPECT_EQ(fromFile.Lines, expected.Lines);
        EXPECT_EQ(fromFile.Blocks, expected.Blocks);
        EXPECT_EQ(fromFile.Failure, "");
    }
}

// The last block's length runs past the end of the file by one byte: its
// bytes (all but one) may well lie in the read buffer, yet it must fail.
TEST(BlocksAcrossTheFileBuffer, ABlockPastTheEndOfTheFileFailsAsFromMemory) {
    TDemoBuilder demo;
    demo.OmitDirectory = true;
    TSegment& segment = demo.AddSegment();
    segment.GameData(std::vector<uint8_t>(100, 1));
    segment.GameDataDeclared(301, std::vector<uint8_t>(300, 2));
    const std::vector<uint8_t> frames = demo.Build();
    // The directory goes before the frames, so that the last frame ends the file.
    TBytes bytes(std::vector<uint8_t>(frames.begin(), frames.begin() + 544));
    bytes.PatchU32(540, 544);
    bytes.U32(1).U32(0).Chars("Playback", 64).U32(0).U32(0).F32(0).U32(0);
    bytes.U32(544 + 4 + 92).U32(static_cast<uint32_t>(frames.size() - 544));
    bytes.Append(std::vector<uint8_t>(frames.begin() + 544, frames.end()));

    const TReading expected = ReadFromMemory(bytes.Data);
    const int64_t blockAt = static_cast<int64_t>(bytes.Size()) - 300;
    EXPECT_EQ(expected.Failure,
              "copy of 301 bytes at offset " + std::to_string(blockAt) + " runs past the end");
    EXPECT_EQ(expected.Blocks.size(), 1u);
    for (TReadMode mode : {TReadMode::Inline, TReadMode::Threaded}) {
        const TReading fromFile = ReadFromFile(bytes.Data, mode);
        EXPECT_EQ(fromFile.Failure, expected.Failure);
        EXPECT_EQ(fromFile.Lines, expected.Lines);
        EXPECT_EQ(fromFile.Blocks, expected.Blocks);
    }
}

} // namespace
