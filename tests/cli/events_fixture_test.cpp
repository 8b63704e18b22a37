// orvalin-cli events on small built demos: the value rules of the output
// (texts, floats, hex buffers) and the lines of chosen messages.

#include "CliJson.h"
#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvalin::clitest {
namespace {

using demobuilder::TBytes;
using demobuilder::TDemoBuilder;

class EventsFixture : public testing::Test {
protected:
    // Inserts "events" ahead of the caller's options and appends the demo path, so the command
    // reads events, options..., path. EXPECT rather than ASSERT lets the parsed lines come back
    // even when the write or the run fails, and stderr is printed on a nonzero exit.
    std::vector<json> Events(const TDemoBuilder& demo, std::vector<std::string> options = {}) {
        const std::string path = Folder.File("fixture.dem");
        EXPECT_TRUE(demo.WriteFile(path));
        options.insert(options.begin(), "events");
        options.push_back(path);
        Last = RunCli(options);
        EXPECT_EQ(Last.ExitCode, 0) << Last.Err;
        return JsonLines(Last);
    }

    TTempFolder Folder;
    // Kept after Events returns so tests can search the raw stdout (Out) for exact JSON spellings
    // and stderr (Err) for error text.
    TRunResult Last;
};

// Game data for message id 8 followed by a string, which these tests see reported as the engine
// message named "print".
TBytes Print(std::string_view text) { return TBytes().U8(8).String(text); }

// Scans ServerMessage events for the first message with this id; when there is none it returns a
// null json, so field checks on it fail rather than throw.
json MessageOf(const std::vector<json>& lines, int id) {
    for (const json& line : OfEvent(lines, "ServerMessage"))
        if (line["message"]["id"] == id)
            return line["message"];
    return json();
}

TEST_F(EventsFixture, DemoTextsAreUtf8WhenValidElseLatin1) {
    TDemoBuilder demo;
    // 0xe9 on its own is not valid UTF-8, so the name is taken as Latin-1 and comes out as c3 a9.
    demo.MapName = "caf\xe9";             // Latin-1
    demo.GameDir = "valve\xc3\xa9";        // valid UTF-8
    // The string is judged as a whole: 0xfc makes it invalid, so even the valid pair c3 a9 is read
    // as two Latin-1 characters and comes out as c3 83 c2 a9.
    TBytes block = Print("gr\xfc\xdf und \xc3\xa9"); // one invalid byte: all Latin-1
    // Control bytes are valid UTF-8 and come through unchanged in the parsed text.
    block.Append(Print("\x01\x02 \"quoted\"\n"));
    demo.AddSegment("Playback").GameData(block).LastInSegment();
    const auto lines = Events(demo);

    const json header = OfEvent(lines, "Header").at(0);
    EXPECT_EQ(header["mapName"], "caf\xc3\xa9");
    EXPECT_EQ(header["gameDir"], "valve\xc3\xa9");
    const auto prints = OfEvent(lines, "ServerMessage");
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(prints[0]["message"]["text"], "gr\xc3\xbc\xc3\x9f und \xc3\x83\xc2\xa9");
    EXPECT_EQ(prints[1]["message"]["text"], "\x01\x02 \"quoted\"\n");
    EXPECT_EQ(prints[0]["message"]["name"], "print");
    EXPECT_EQ(prints[0]["message"]["kind"], "engine");
    // The raw line escapes the control characters.
    EXPECT_NE(Last.Out.find(R"("text":"\u0001\u0002 \"quoted\"\n")"), std::string::npos);
}

TEST_F(EventsFixture, FloatsAreShortestAndNonFiniteAreStrings) {
    TDemoBuilder demo;
    auto& playback = demo.AddSegment("Playback");
    // 0.1f is not exactly 0.1, and the raw output must still print 0.1, the shortest form that
    // reads back to the same float.
    playback.TrackTime = 0.1f;
    // A NaN time cannot be a JSON number, so it is written as the string "NaN"; the infinities
    // that follow become "Infinity" and "-Infinity".
    playback.At(std::numeric_limits<float>::quiet_NaN()).Frame2();
    playback.At(std::numeric_limits<float>::infinity()).Frame2();
    playback.At(-std::numeric_limits<float>::infinity()).Frame2();
    playback.At(0.1f).GameData(TBytes().U8(7).F32(312.6f)).LastInSegment();
    const auto lines = Events(demo);

    const auto frames = OfEvent(lines, "Frame");
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0]["time"], "NaN");
    EXPECT_EQ(frames[1]["time"], "Infinity");
    EXPECT_EQ(frames[2]["time"], "-Infinity");
    EXPECT_EQ(frames[0]["name"], "2:n/a");
    EXPECT_NE(Last.Out.find(R"("time":0.1,)"), std::string::npos);
    EXPECT_NE(Last.Out.find(R"("time":312.6})"), std::string::npos);
    EXPECT_NE(Last.Out.find(R"("trackTime":0.1,)"), std::string::npos);
}

TEST_F(EventsFixture, BuffersAreLowercaseHexOfEveryByte) {
    TDemoBuilder demo;
    demo.AddSegment("Playback")
        .Frame6(1, 4294967295u, -1.5f, {0xAB, 0x00, 0xCD})
        .PlaySound(3, std::string("s\0\xff", 3), 0.8f, 1.0f, 4, 100)
        .Frame9({0xDE, 0xAD, 0x00, 0xEF})
        .ClientCommand("+attack")
        .Frame7(7, 8)
        .LastInSegment();
    const auto frames = OfEvent(Events(demo), "Frame");
    ASSERT_EQ(frames.size(), 5u);
    // 4294967295 is the largest 32-bit value and must stay unsigned instead of wrapping to -1.
    EXPECT_EQ(frames[0]["value2"], 4294967295u);
    EXPECT_EQ(frames[0]["value3"], -1.5);
    // Three given bytes followed by zeros, 144 hex digits in all: 72 bytes, the same size the real
    // frame-type test expects for type 6.
    EXPECT_EQ(frames[0]["data"], "ab00cd" + std::string(138, '0'));
    // Every byte is hex-encoded, embedded NUL included: 's' 0x00 0xff gives "7300ff".
    EXPECT_EQ(frames[1]["sample"], "7300ff");
    EXPECT_EQ(frames[1]["sampleLength"], 3);
    EXPECT_EQ(frames[1]["channel"], 3);
    EXPECT_EQ(frames[1]["pitch"], 100);
    EXPECT_EQ(frames[2]["data"], "dead00ef");
    EXPECT_EQ(frames[2]["dataLength"], 4);
    EXPECT_EQ(frames[3]["command"], "+attack");
    EXPECT_EQ(frames[3]["name"], "client command");
    EXPECT_EQ(frames[4]["value1"], 7);
    EXPECT_EQ(frames[4]["value2"], 8);
}

TEST_F(EventsFixture, ServerInfoAndUserInfoLines) {
    TDemoBuilder demo;
    TBytes block;
    // Message 11 (serverinfo) with protocol 48 and the map checksum.
    block.U8(11).U32(48).U32(2).U32(0xDEADBEEF);
    // Bytes 0, 17, 34, ..., 255 print as "00112233...ff", which shows both byte order and
    // lowercase.
    for (uint8_t i = 0; i < 16; ++i)
        block.U8(static_cast<uint8_t>(i * 17));
    // The host name holds a lone Latin-1 byte, so it comes out as UTF-8 c2 a9.
    block.U8(12).U8(3).U8(1).String("cstrike").String("Host \xa9").String("maps/de_dust2.bsp").String("").U8(0);
    // Message 13 with slot 2, user id 0xFFFFFFFF and a 16-byte hash of 0xEE, which prints as 32
    // 'e' digits.
    block.U8(13).U8(2).U32(0xFFFFFFFF).String("\\name\\Alpha\\model\\gign").Fill(16, 0xEE);
    demo.AddSegment("Playback").GameData(block).LastInSegment();
    const auto lines = Events(demo);

    const auto names = EventNames(lines);
    const auto info = OfEvent(lines, "ServerInfo").at(0)["message"];
    EXPECT_EQ(info["offset"], 544 + 9 + 464 + 4);
    EXPECT_EQ(info["id"], 11);
    EXPECT_EQ(info["protocol"], 48);
    EXPECT_EQ(info["mapChecksum"], 0xDEADBEEFu);
    EXPECT_EQ(info["clientDllHash"], "00112233445566778899aabbccddeeff");
    EXPECT_EQ(info["maxPlayers"], 12);
    EXPECT_EQ(info["hostName"], "Host \xc2\xa9");
    EXPECT_EQ(info["mapFileName"], "maps/de_dust2.bsp");
    EXPECT_EQ(info["extraFlag"], 0);
    EXPECT_EQ(info["extraLength"], 0);
    EXPECT_EQ(info["extraData"], "");
    EXPECT_EQ(info["extraHash"], std::string(32, '0'));

    const auto user = OfEvent(lines, "UpdateUserInfo").at(0)["message"];
    EXPECT_EQ(user["slot"], 2);
    EXPECT_EQ(user["userId"], 4294967295u);
    EXPECT_EQ(user["userInfo"], "\\name\\Alpha\\model\\gign");
    EXPECT_EQ(user["userHash"], std::string(32, 'e'));

    // Each message event comes before the ServerMessage of the same message,
    // and the messages before their frame.
    const std::vector<std::string> expected{"ServerInfo", "ServerMessage", "UpdateUserInfo", "ServerMessage", "Frame"};
    // Starts the five-name check at the first ServerInfo because earlier events such as the header
    // come before it.
    const auto first = std::find(names.begin(), names.end(), "ServerInfo");
    ASSERT_NE(first, names.end());
    EXPECT_EQ(std::vector<std::string>(first, first + 5), expected);
    // Both messages were read, so the frame counts 2 and names no unknown message.
    EXPECT_EQ(OfEvent(lines, "Frame").at(0)["messages"], 2);
    EXPECT_TRUE(OfEvent(lines, "Frame").at(0)["unknown"].is_null());
}

TEST_F(EventsFixture, UserMessagesCarryTheirDecoderAndFrameTime) {
    TDemoBuilder demo;
    demo.GameDir = "cstrike";
    TBytes announce;
    // Message 39 announces user message 64 with size 255 and a name padded to 16 bytes.
    announce.U8(39).U8(64).U8(255).Chars("DeathMsg", 16);
    announce.U8(39).U8(65).U8(4).Chars("Money", 16);
    announce.U8(39).U8(66).U8(255).Chars("SayText", 16);
    TBytes play;
    // Length byte 8 covers killer 3, victim 5, the tail byte 1 and "ak47" plus its terminator:
    // 1+1+1+5 = 8.
    play.U8(64).U8(8).U8(3).U8(5).U8(1).String("ak47");
    // Money's announced size is 4, so its body is exactly these four bytes with no length byte.
    play.U8(65).U32(800);
    // Length 28 = 1 + 18 ("#Cstrike_Chat_All" and NUL) + 6 ("Alpha" and NUL) + 3 ("gg" and NUL).
    play.U8(66).U8(28).U8(1).String("#Cstrike_Chat_All").String("Alpha").String("gg");
    auto& playback = demo.AddSegment("Playback");
    playback.At(0).GameData(announce).At(2.25f).GameData(play).LastInSegment();
    const auto lines = Events(demo);

    const json descriptor = MessageOf(lines, 39);
    EXPECT_EQ(descriptor["msgId"], 64);
    EXPECT_EQ(descriptor["msgSize"], 255);
    EXPECT_EQ(descriptor["msgName"], "DeathMsg");
    // "DeathMsg" has 8 characters, so 15 - 8 = 7 padding bytes, 14 hex digits.
    EXPECT_EQ(descriptor["msgNamePad"], std::string(14, '0'));

    const auto games = OfEvent(lines, "GameMessage");
    ASSERT_EQ(games.size(), 3u);
    // User messages carry the time of the frame whose block held them, not that of the announcing
    // frame.
    EXPECT_EQ(games[0]["time"], 2.25);
    const json& kill = games[0]["message"];
    EXPECT_EQ(kill["kind"], "game");
    EXPECT_EQ(kill["name"], "DeathMsg");
    EXPECT_EQ(kill["decoder"], "cstrike");
    EXPECT_EQ(kill["lead"], 8); // the length byte
    EXPECT_EQ(kill["killer"], 3);
    EXPECT_EQ(kill["victim"], 5);
    EXPECT_EQ(kill["tail"], 1);
    EXPECT_EQ(kill["weapon"], "ak47");
    const json& money = games[1]["message"];
    // The game directory is the same, yet Money falls to the generic decoder, so the decoder is
    // picked per message name.
    EXPECT_EQ(money["decoder"], "generic");
    EXPECT_EQ(money["msgSize"], 4);
    EXPECT_EQ(money["msgLength"], 4);
    // A chat line: the format code, then what it is filled with.
    const json& said = games[2]["message"];
    EXPECT_EQ(said["text"], "#Cstrike_Chat_All");
    EXPECT_EQ(said["params"], json::array({"Alpha", "gg"}));
}

TEST_F(EventsFixture, AnUnknownMessageEndsTheBlockAndIsNamedInItsFrame) {
    TDemoBuilder demo;
    // A nop (id 1) and then id 3; the 8 and the string after it are never read.
    demo.AddSegment("Playback").GameData(TBytes().U8(1).U8(3).U8(8).String("never read")).LastInSegment();
    // Id 3 has a class only in full decoding.
    const auto lines = Events(demo, {"--plain"});
    const auto frame = OfEvent(lines, "Frame").at(0);
    // The count includes the unknown message, while only the nop produced a ServerMessage.
    EXPECT_EQ(frame["messages"], 2);
    // The unknown message sits one byte past the start of the block, right after the one-byte nop.
    const uint32_t offset = 544 + 9 + 464 + 4 + 1;
    char expected[64];
    std::snprintf(expected, sizeof expected, " - unknown message at 0x%x", offset);
    std::string name = frame["unknown"];
    // Lowercased so the check holds however the hex digits are cased.
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return std::tolower(c); });
    EXPECT_EQ(name, expected);
    // Only the nop was reported.
    EXPECT_EQ(OfEvent(lines, "ServerMessage").size(), 1u);
}

TEST_F(EventsFixture, AFrameThatRunsPastTheEndEndsTheReading) {
    TDemoBuilder demo;
    // The frame declares 5000 bytes of game data but holds only two, so reading runs past the end
    // after the first frame.
    demo.AddSegment("Playback").Frame2().GameDataDeclared(5000, {1, 1}).LastInSegment();
    const auto lines = Events(demo);
    const auto names = EventNames(lines);
    EXPECT_EQ(OfEvent(lines, "Frame").size(), 1u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ReadFinish"), 1);
    EXPECT_EQ(names.back(), "ReadFinish");
    // The exit code is still 0 (checked in Events); the failure shows only on stderr, and it must
    // give an offset.
    EXPECT_NE(Last.Err.find("offset"), std::string::npos) << Last.Err;
}

} // namespace
} // namespace orvalin::clitest
