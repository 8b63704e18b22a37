// Installing full decoding on a demo file: off by default, and with it the
// chat behind a clientdata reaches OnGameMessage.

#include "demo/DemoFile.h"
#include "game/MessageDecoding.h"

#include "FullDeltaWriter.h"
#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace orvalin {
namespace {

using demobuilder::TBits;
using demobuilder::TBytes;

// What one reading reports: each name handed to OnGameMessage, and for each server-message frame
// the ShownName of its last message, which shows where decoding of that block stopped.
struct TOutcome {
    std::vector<std::string> GameMessages;
    std::vector<std::string> BlockEnds; // the last message of each block
};

// The sign-on block's last message registers user message id 76 as SayText with size 255, so its
// body starts with a length byte. The playback block puts a clientdata before that chat. The
// chat's length 8 is the player index byte plus the 7 bytes of "hello!" with its terminator.
std::string WriteChatDemo() {
    TBits client;
    client.Bit(false).Bits(0, 3).Bit(false); // no delta sequence, nothing changed, no weapon
    const TBytes signOn = TBytes()
        .U8(11).U32(48).U32(1).U32(2).Fill(16).U8(1).U8(0).U8(0)
        .String("cstrike").String("host").String("maps/de_dust2.bsp").String("").U8(0)
        .Append(testsupport::MinimalDescriptions())
        .U8(39).U8(76).U8(255).Chars("SayText", 16);
    const TBytes playback = TBytes()
        .U8(7).F32(3.0f)
        .U8(15).Append(client.Bytes())
        .U8(76).U8(8).U8(1).String("hello!")
        .U8(1);
    const std::string path =
        // One file per process: builds in other folders run this test at the same time.
        (std::filesystem::temp_directory_path() /
         ("orvalin-full-chat-demo-" + std::to_string(::getpid()) + ".dem")).string();
    EXPECT_TRUE(demobuilder::SimpleDemo({signOn.Data}, {playback.Data}, 48, "cstrike").WriteFile(path));
    return path;
}

// An empty mode calls the one-argument InstallMessageDecoding, so the default can be compared with
// an explicit mode.
TOutcome ReadWith(const std::string& path, const std::optional<TDecodingMode>& mode) {
    TOutcome outcome;
    THLDemoFile demo(TReadMode::Inline);
    if (mode)
        InstallMessageDecoding(demo, *mode);
    else
        InstallMessageDecoding(demo);
    demo.OnGameMessage = [&](THLDemoServerMessage& m, float, bool&) {
        outcome.GameMessages.push_back(m.Name);
    };
    // Frames that are not server-message blocks fail the dynamic_cast and are skipped, as are
    // empty blocks.
    demo.OnFrame = [&](THLDemoMacro& frame, bool&) {
        auto* data = dynamic_cast<THLDemoMacroServerMessage*>(&frame);
        if (data && !data->Messages.empty())
            outcome.BlockEnds.push_back(data->Messages.back()->ShownName());
    };
    demo.Open(path);
    EXPECT_EQ(demo.FailureText, "");
    return outcome;
}

// Without full decoding, the second block stops at the clientdata with an unknown entry. The
// SayText behind it is never decoded, so OnGameMessage gets nothing.
TEST(FullMessageDecoding, OffByDefaultAndThePlainModeIsTheDefault) {
    const std::string path = WriteChatDemo();
    const TOutcome byDefault = ReadWith(path, std::nullopt);
    const TOutcome plain = ReadWith(path, TDecodingMode::Plain);
    EXPECT_TRUE(byDefault.GameMessages.empty());
    ASSERT_EQ(byDefault.BlockEnds.size(), 2u);
    EXPECT_EQ(byDefault.BlockEnds[1].find(" - unknown message at 0x"), 0u)
        << "the plain loop ends the block at the clientdata";
    EXPECT_EQ(plain.BlockEnds, byDefault.BlockEnds);
    std::filesystem::remove(path);
}

TEST(FullMessageDecoding, ChatBehindTheClientDataReachesTheGameMessages) {
    const std::string path = WriteChatDemo();
    // Full decoding reads through the clientdata, so the chat is reported. Each block then ends on
    // its own last message: the sign-on block on newusermsg and the playback block on its closing
    // byte, shown as nop.
    const TOutcome full = ReadWith(path, TDecodingMode::Full);
    EXPECT_EQ(full.GameMessages, (std::vector<std::string>{"SayText"}));
    EXPECT_EQ(full.BlockEnds, (std::vector<std::string>{"newusermsg", "nop"}));
    std::filesystem::remove(path);
}

} // namespace
} // namespace orvalin
