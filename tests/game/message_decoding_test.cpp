// Built demos read through the installed message decoding: what the game
// directory of the header chooses, and the ways a reading ends.
#include "demo/DemoFile.h"
#include "demobuilder/DemoBuilder.h"
#include "game/GameMessage.h"
#include "game/MessageDecoding.h"

#include <gtest/gtest.h>

using namespace orvalin;
using namespace orvalin::demobuilder;

namespace {

// Builds engine message 39 (newusermsg), which announces a user-message id, the size its bodies
// take and its name in a 16-byte field; a size of 255 means each body carries its own length byte.
TBytes NewUserMsg(uint8_t id, uint8_t size, std::string_view name) {
    return TBytes().U8(39).U8(id).U8(size).Chars(name, 16);
}

struct TResult {
    std::vector<std::string> Messages; // "name/decoder@time" for game messages, else the name
    std::vector<size_t> BlockSizes;    // messages per reported game-data frame
    // Counts the calls of OnReadFinish: the successful readings below expect 2, and the reading
    // cut off by a failure expects 1.
    int Finishes = 0;
    // Copied from FailureText after the reading; an empty text means the reading did not fail.
    std::string Failure;
};

// Reads inline, so every callback runs on this thread before ReadStream returns and the captured
// result is still alive.
TResult ReadBuilt(const TDemoBuilder& builder) {
    TResult result;
    THLDemoFile demo(TReadMode::Inline);
    InstallMessageDecoding(demo);
    demo.OnGameMessage = [&](THLDemoServerMessage& m, float time, bool&) {
        // std::to_string prints six decimals, so a time of 0.1 becomes "0.100000" and is cut to
        // "0.1"; the reference cast throws if a game message is not a THLGameMessage.
        result.Messages.push_back(m.Name + "/" + dynamic_cast<THLGameMessage&>(m).Decoder() + "@" +
                                  std::to_string(time).substr(0, 3));
    };
    // Game messages are skipped here because the game-message callback above already records them,
    // with their decoder, so each appears once.
    demo.OnServerMessage = [&](THLDemoServerMessage& m, bool&) {
        if (std::string(m.Kind()) != "game")
            result.Messages.push_back(m.Name);
    };
    // Only game-data frames count; each entry is the number of messages that frame carried.
    demo.OnFrame = [&](THLDemoMacro& frame, bool&) {
        if (auto* data = dynamic_cast<THLDemoMacroServerMessage*>(&frame))
            result.BlockSizes.push_back(data->Messages.size());
    };
    demo.OnReadFinish = [&] { ++result.Finishes; };
    TMemoryStream stream(builder.Build());
    demo.ReadStream(&stream);
    result.Failure = demo.FailureText;
    return result;
}

using TStrings = std::vector<std::string>;

struct TDirCase {
    const char* GameDir;
    const char* DeathMsg;
    const char* SayText;
};

class GameDirChoice : public ::testing::TestWithParam<TDirCase> {};

TEST_P(GameDirChoice, HeaderGameDirSelectsTheTables) {
    const TDirCase& c = GetParam();
    // announced while loading, used during playback
    const TBytes loading = TBytes().Append(NewUserMsg(80, 255, "DeathMsg")).Append(NewUserMsg(81, 255, "SayText"));
    // Each length byte counts the body after it: 7 is three bytes plus "awp" and its terminator,
    // and 4 is one byte plus "hi" and its terminator; the final 1 is a nop.
    const TBytes playback = TBytes()
                                .U8(80).U8(7).U8(1).U8(2).U8(0).String("awp")
                                .U8(81).U8(4).U8(1).String("hi")
                                .U8(1);
    // The lone {1} block before the playback block gives the first "nop" of the expected list.
    const TResult result = ReadBuilt(SimpleDemo({loading.Bytes()}, {{1}, playback.Bytes()}, 48, c.GameDir));
    EXPECT_EQ(result.Failure, "");
    // Framed by its length byte, a body no decoder reads is passed over whole.
    EXPECT_EQ(result.Messages, (TStrings{"newusermsg", "newusermsg", "nop",
                                         std::string("DeathMsg/") + c.DeathMsg + "@0.1",
                                         std::string("SayText/") + c.SayText + "@0.1", "nop"}));
}

// Only the exact lowercase "cstrike" selects the cstrike tables; "CStrike" gets the same units as
// "valve" and "tfc".
INSTANTIATE_TEST_SUITE_P(Dirs, GameDirChoice,
                         ::testing::Values(TDirCase{"cstrike", "cstrike", "cstrike"},
                                           TDirCase{"CStrike", "generic", "valve"},
                                           TDirCase{"valve", "generic", "valve"},
                                           TDirCase{"tfc", "generic", "valve"}));

TEST(MessageDecoding, HudTextAtTheEndOfABlockDoesNotReReadItself) {
    const TBytes loading = NewUserMsg(70, 255, "HudText");
    // The block {70, 0} is a HudText with a zero length byte as the last bytes of its block, so
    // its empty body ends exactly at the block end.
    const TResult result = ReadBuilt(SimpleDemo({loading.Bytes()}, {{70, 0}, {1}}, 48, "cstrike"));
    EXPECT_EQ(result.Failure, "");
    EXPECT_EQ(result.Finishes, 2);
    EXPECT_EQ(result.BlockSizes, (std::vector<size_t>{1, 1, 1}));
    EXPECT_EQ(result.Messages, (TStrings{"newusermsg", "HudText/cstrike@0.0", "nop"}));
}

TEST(MessageDecoding, UnhandledTempEntityEndsTheReading) {
    for (uint8_t type : {5, 117}) {
        // A nop, then message 23 with the entity type and thirty filler bytes that the decoding
        // never reaches.
        const TBytes block = TBytes().U8(1).U8(23).U8(type).Fill(30);
        const TResult result = ReadBuilt(SimpleDemo({}, {{1}, block.Bytes(), {1}}, 48, "cstrike"));
        EXPECT_NE(result.Failure.find("Unhandled entity_event: " + std::to_string(type)), std::string::npos)
            << result.Failure;
        EXPECT_EQ(result.Finishes, 1);
        // the failing frame is not reported; its nop was
        EXPECT_EQ(result.BlockSizes, (std::vector<size_t>{1}));
        // The second "nop" is the first message of the failing block, reported before the temp
        // entity stopped it; the trailing {1} block is never read.
        EXPECT_EQ(result.Messages, (TStrings{"nop", "nop"}));
    }
}

} // namespace
