// orvalin-cli chat, and full decoding (the default) against --plain on events,
// info and ls --details: the chat of builder fixtures and of the real de_dust2
// recording, the message kinds that only full decoding reads, and the views
// with and without it.

#include "CliJson.h"

#include "FullDeltaWriter.h"
#include "demobuilder/DemoBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace orvalin::clitest {
namespace {

using demobuilder::TBits;
using demobuilder::TBytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The same id is written into the announcement in SignOn and at the head of every SayText message,
// so both always agree.
constexpr uint8_t kSayTextId = 76;

// The serverinfo of a game directory and the announcement of SayText.
TBytes SignOn(const std::string& gameDir, const std::string& hostName = "host") {
    // Only the game directory and the host name vary; the control-character test passes its host
    // name through here.
    return TBytes()
        .U8(11).U32(48).U32(1).U32(2).Fill(16).U8(8).U8(0).U8(0)
        .String(gameDir).String(hostName).String("maps/x.bsp").String("").U8(0)
        .U8(39).U8(kSayTextId).U8(255).Chars("SayText", 16);
}

TBytes UserInfo(uint8_t slot, uint32_t userId, const std::string& info) {
    return TBytes().U8(13).U8(slot).U32(userId).String(info).Fill(16);
}

TBytes SayText(uint8_t player, const std::string& text, const std::vector<std::string>& params = {}) {
    // The length byte counts one byte for the player plus each string's characters and one more
    // per string, e.g. Chat(2, "gg") gives 17 + 2 + 1 + 3 = 23; it must stay below 256 to fit the
    // byte.
    size_t length = text.size() + 2;
    for (const std::string& param : params)
        length += param.size() + 1;
    TBytes bytes = TBytes().U8(kSayTextId).U8(static_cast<uint8_t>(length)).U8(player).String(text);
    for (const std::string& param : params)
        bytes.String(param);
    return bytes;
}

// Today's Counter-Strike chat: the code, the name left empty, what was said.
TBytes Chat(uint8_t player, const std::string& said) { return SayText(player, "#Cstrike_Chat_All", {"", said}); }

// A base-game demo whose chat the plain reading reaches: a Windows-1252 name,
// a line said before its sender renamed, the game's colour code and line break.
std::string WritePlainChatDemo(const TTempFolder& folder) {
    demobuilder::TDemoBuilder demo;
    demo.GameDir = "valve";
    // SayText player numbers are one past the slot: player 1 speaks with slot 0's name and player
    // 2 with slot 1's, as the expected lines below bear out.
    demo.AddSegment("LOADING")
        .GameData(SignOn("valve").Append(UserInfo(0, 5, "\\name\\Jos\xe9")).Append(UserInfo(1, 6, "\\name\\Ann")), 0)
        .LastInSegment();
    // The rename of slot 1 comes between two lines of player 2 in one block, so the first line
    // keeps the old sender and the second gets the new one.
    demo.AddSegment("Playback")
        .At(4.0f).GameData(SayText(1, "\x02Jos\xe9: hola\n").Data)
        .At(65.5f).GameData(SayText(2, "\x02" "Ann: gg\n").Append(UserInfo(1, 6, "\\name\\Zed")).Append(SayText(2, "\x02" "Zed: wp\n")).Data)
        .At(66.0f).LastInSegment();
    const std::string path = folder.File("plain-chat.dem");
    EXPECT_TRUE(demo.WriteFile(path));
    return path;
}

// A Counter-Strike demo whose chat follows a clientdata, where the plain
// reading ends the block.
std::string WriteFullOnlyChatDemo(const TTempFolder& folder) {
    TBits client;
    client.Bit(false).Bits(0, 3).Bit(false); // no delta sequence, nothing changed, no weapon
    const TBytes signOn =
        SignOn("cstrike").Append(UserInfo(2, 9, "\\name\\Kim")).Append(testsupport::MinimalDescriptions());
    const TBytes playback = TBytes().U8(7).F32(3.0f).U8(15).Append(client.Bytes()).Append(Chat(3, "behind"));
    const std::string path = folder.File("full-chat.dem");
    EXPECT_TRUE(demobuilder::SimpleDemo({signOn.Data}, {playback.Data}, 48, "cstrike").WriteFile(path));
    return path;
}

std::string Demo(const char* name) { return SharedDemo(name); }

// Lets the tests on the shared recordings skip when those files are absent.
bool Present(const std::string& path) { return std::filesystem::exists(path); }

TEST(ChatCommand, PrintsEachLineWithTimeAndSenderInUtf8) {
    TTempFolder folder;
    const std::string path = WritePlainChatDemo(folder);
    // The default, --full and --plain must give the same three lines, since this demo's chat is
    // reachable without full decoding.
    for (const char* mode : {"", "--full", "--plain"}) {
        std::vector<std::string> args{"chat", path};
        if (*mode)
            args.emplace_back(mode);
        const TRunResult run = RunCli(args);
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        // Each line is the time as hh:mm:ss, the sender and the text, tab-separated; 65.5 seconds
        // shows as 00:01:05, and the single-byte name comes out as two-byte UTF-8.
        EXPECT_THAT(run.OutLines(), ElementsAre("00:00:04\tJos\xc3\xa9\tJos\xc3\xa9: hola",
                                                "00:01:05\tAnn\tAnn: gg", "00:01:05\tZed\tZed: wp"))
            << mode;
    }
}

// Only the game's own chat has a sender: a server's or a plugin's line has
// none, whatever player number picks its colour (the recording player's, or
// one past the players).
TEST(ChatCommand, ServerAndPluginLinesHaveNoSender) {
    TTempFolder folder;
    demobuilder::TDemoBuilder demo;
    demo.GameDir = "cstrike";
    demo.AddSegment("LOADING")
        .GameData(SignOn("cstrike").Append(UserInfo(0, 5, "\\name\\Rec")).Append(UserInfo(1, 6, "\\name\\Kim")), 0)
        .LastInSegment();
    // At 4.0 the name sits inside colour-coded text, so there is no sender; at 5.0 the game's code
    // carries it as the first parameter, which becomes the sender though no player has that name.
    demo.AddSegment("Playback")
        .At(2.0f).GameData(SayText(1, "\x03\x03[XJ] Rec jumped 274.701 units!\x01").Data)
        .At(3.0f).GameData(Chat(2, "gg").Append(SayText(34, "\x04[AMXX]\x03 Time left: 18:15")).Data)
        .At(4.0f).GameData(SayText(1, "\x04[EA]\x03" "Cyber game|Philadelphia\x01 :  hi").Data)
        .At(5.0f).GameData(SayText(1, "#Cstrike_Chat_All", {"[EA]Cyber game|Philadelphia", "hi"}).Data)
        .At(6.0f).LastInSegment();
    const std::string path = folder.File("plugins.dem");
    ASSERT_TRUE(demo.WriteFile(path));
    const TRunResult run = RunCli({"chat", path});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // Colour bytes are dropped from the text, and a line without a sender leaves the middle field
    // empty.
    EXPECT_THAT(run.OutLines(), ElementsAre("00:00:02\t\t[XJ] Rec jumped 274.701 units!", "00:00:03\tKim\tgg",
                                            "00:00:03\t\t[AMXX] Time left: 18:15",
                                            "00:00:04\t\t[EA]Cyber game|Philadelphia :  hi",
                                            "00:00:05\t[EA]Cyber game|Philadelphia\thi"));
    // The Messages view names the sender the game left out.
    const TRunResult info = RunCli({"info", "--json", path});
    ASSERT_EQ(info.ExitCode, 0) << info.Err;
    std::vector<std::string> said;
    const json views = json::parse(info.Out);
    // The Messages view of info --json writes the game's own chat as "sender : text", putting the
    // sender before the text of both game-format lines.
    for (const json& row : views["messages"])
        if (row["type"] == "SayText")
            said.push_back(row["message"].get<std::string>());
    EXPECT_THAT(said, ElementsAre("[XJ] Rec jumped 274.701 units!", "Kim : gg", "[AMXX] Time left: 18:15",
                                  "[EA]Cyber game|Philadelphia :  hi", "[EA]Cyber game|Philadelphia : hi"));
}

// A real recording of a jump server: a plugin's line with the recording
// player's number, and the player's own chat with the name left out.
TEST(ChatCommand, TheRealJumpServersPluginLineHasNoSender) {
    const std::string path = Demo("cstrike-kz_longjumps2.dem");
    if (!Present(path))
        GTEST_SKIP() << "shared demos not present";
    const TRunResult run = RunCli({"chat", path});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "00:00:02\t\t[XJ] desu jumped 274.701 units with Double CountJump!   \n"
                       "00:00:15\tdesu\t2020\n"
                       "00:00:17\tdesu\t..\n");
}

TEST(ChatCommand, ChatBehindAClientDataNeedsFullDecoding) {
    TTempFolder folder;
    const std::string path = WriteFullOnlyChatDemo(folder);
    const TRunResult plain = RunCli({"chat", "--plain", path});
    ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
    // The plain reading exits with code 0 and prints nothing: the chat is missed without any
    // error.
    EXPECT_EQ(plain.Out, "");
    // Full decoding is the default; --full is still accepted and changes nothing.
    for (const char* mode : {"", "--full"}) {
        std::vector<std::string> args{"chat", path};
        if (*mode)
            args.emplace_back(mode);
        const TRunResult full = RunCli(args);
        ASSERT_EQ(full.ExitCode, 0) << full.Err;
        EXPECT_EQ(full.Out, "00:00:00\tKim\tbehind\n") << mode;
    }
}

TEST(ChatCommand, TheRealMatchShowsItsChatOnlyWithFullDecoding) {
    const std::string path = Demo("cstrike-de_dust2-name-change.dem");
    if (!Present(path))
        GTEST_SKIP() << "shared demos not present";
    const TRunResult plain = RunCli({"chat", "--plain", path});
    ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
    EXPECT_EQ(plain.Out, "");
    const TRunResult full = RunCli({"chat", path});
    ASSERT_EQ(full.ExitCode, 0) << full.Err;
    const std::vector<std::string> lines = full.OutLines();
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        // hh:mm:ss, tab, sender, tab, text.
        ASSERT_GT(line.size(), 9u) << line;
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[0])) && line[2] == ':' && line[5] == ':' &&
                    line[8] == '\t')
            << line;
        // Exactly two tabs means neither the sender nor the text holds a tab of its own.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
    }
    // The renames, written out as the players saw them.
    EXPECT_EQ(full.Out, "00:00:08\tahahahaha\t* Karaul0v changed name to ahahahaha\n"
                        "00:00:17\t222ahahahaha222\t* ahahahaha changed name to 222ahahahaha222\n"
                        "00:00:50\t222ahahahaha555\t* 222ahahahaha222 changed name to 222ahahahaha555\n");
}

// Control characters of the demo (ESC, BEL, a lone CR, DEL and the C1 ones)
// never reach a terminal through a text view; the JSON keeps them exact.
TEST(TextViews, ShowNoControlCharactersOfTheDemo) {
    TTempFolder folder;
    const std::string host = "evil\x1b]0;pwned\x07host\x1b[2J\rX\x7f\xc2\x85Y";
    demobuilder::TDemoBuilder demo;
    demo.GameDir = "valve";
    demo.AddSegment("LOADING")
        .GameData(SignOn("valve", host).Append(UserInfo(0, 5, "\\name\\A\x1b[1mB\xc2\x9b")), 0)
        .LastInSegment();
    demo.AddSegment("Playback").At(1.0f).GameData(SayText(1, "hi\x7f\xc2\x90there\x1b").Data).LastInSegment();
    // The file name itself holds a C1 character, which both ls views must also clean.
    const std::string path = folder.File("evil\xc2\x9b" "2J.dem");
    ASSERT_TRUE(demo.WriteFile(path));

    // Fails on C0 bytes other than newline and tab, on DEL, and on a C1 character in UTF-8 form,
    // 0xC2 followed by a byte below 0xA0; "\xc2\x85" fails while "\xc2\xa0" passes.
    const auto controlFree = [](const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            const auto b = static_cast<unsigned char>(text[i]);
            if ((b < 0x20 && b != '\n' && b != '\t') || b == 0x7F)
                return false;
            if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
                return false;
        }
        return true;
    };
    const TRunResult info = RunCli({"info", path});
    ASSERT_EQ(info.ExitCode, 0) << info.Err;
    EXPECT_TRUE(controlFree(info.Out)) << info.Out;
    // In info each control character becomes a space and the printable text around it stays, while
    // the chat view below drops them with no space.
    EXPECT_THAT(info.Out, HasSubstr("evil ]0;pwned host [2J"));
    const TRunResult chat = RunCli({"chat", path});
    ASSERT_EQ(chat.ExitCode, 0) << chat.Err;
    EXPECT_TRUE(controlFree(chat.Out)) << chat.Out;
    EXPECT_THAT(chat.Out, HasSubstr("hithere"));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"ls", folder.Path()}, std::vector<std::string>{"ls", "--details", folder.Path()}}) {
        const TRunResult ls = RunCli(args);
        ASSERT_EQ(ls.ExitCode, 0) << ls.Err;
        EXPECT_TRUE(controlFree(ls.Out)) << ls.Out;
        // The C1 character of the file name becomes a space in both listings.
        EXPECT_THAT(ls.Out, HasSubstr("evil 2J.dem"));
    }

    const TRunResult json = RunCli({"info", "--json", path});
    ASSERT_EQ(json.ExitCode, 0) << json.Err;
    EXPECT_EQ(nlohmann::json::parse(json.Out)["server"]["name"], host);
}

TEST(ChatCommand, UsageErrors) {
    TTempFolder folder;
    // No file, a file that does not exist, and an unknown option each end with exit code 2 and
    // nothing on stdout.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"chat"},
                                                 std::vector<std::string>{"chat", folder.File("missing.dem")},
                                                 std::vector<std::string>{"chat", "--colour", folder.Path()}}) {
        const TRunResult run = RunCli(args);
        EXPECT_EQ(run.ExitCode, 2) << args.back();
        EXPECT_EQ(run.Out, "");
    }
}

TEST(FullDecoding, EventsListTheClientDataWithCamelCaseFields) {
    const std::string path = Demo("cstrike-de_dust2-name-change.dem");
    if (!Present(path))
        GTEST_SKIP() << "shared demos not present";
    // Keeps the message objects of ServerMessage events whose id is 15 and kind is "engine"; with
    // --plain there must be none.
    const auto clientData = [](const std::vector<json>& lines) {
        std::vector<json> found;
        for (const json& line : OfEvent(lines, "ServerMessage"))
            if (line["message"]["id"] == 15 && line["message"]["kind"] == "engine")
                found.push_back(line["message"]);
        return found;
    };
    // --max-frames 400 limits the run to the start of the recording, where full decoding already
    // finds client data.
    const TRunResult plain = RunCli({"events", "--plain", "--max-frames", "400", path});
    ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
    EXPECT_TRUE(clientData(JsonLines(plain)).empty());

    // Without --plain the same run must report client data, each with a clientData and a weapons
    // object.
    const TRunResult full = RunCli({"events", "--max-frames", "400", path});
    ASSERT_EQ(full.ExitCode, 0) << full.Err;
    const std::vector<json> messages = clientData(JsonLines(full));
    ASSERT_FALSE(messages.empty());
    bool sawState = false;
    for (const json& message : messages) {
        EXPECT_EQ(message["name"], "clientdata");
        ASSERT_TRUE(message["clientData"].is_object()) << message.dump();
        ASSERT_TRUE(message["weapons"].is_object()) << message.dump();
        // The sent fields of the delta, by the game's own field names.
        sawState = sawState || !message["clientData"].empty();
    }
    // At least one client data must carry sent fields; empty objects alone would not show that the
    // delta is read.
    EXPECT_TRUE(sawState);
}

TEST(FullDecoding, InfoListsMoreMessagesAndTheSameGeneralView) {
    const std::string path = Demo("cstrike-de_dust2-name-change.dem");
    if (!Present(path))
        GTEST_SKIP() << "shared demos not present";
    const TRunResult plain = RunCli({"info", "--json", "--plain", path});
    const TRunResult full = RunCli({"info", "--json", path});
    ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
    ASSERT_EQ(full.ExitCode, 0) << full.Err;
    const json a = json::parse(plain.Out);
    const json b = json::parse(full.Out);
    // Full decoding lists more messages, while the general view and the errors must stay the same.
    EXPECT_GT(b["allMessages"].size(), a["allMessages"].size());
    EXPECT_GT(b["messages"].size(), a["messages"].size());
    EXPECT_EQ(b["general"], a["general"]);
    EXPECT_EQ(b["errors"], a["errors"]);
}

TEST(FullDecoding, LsDetailsReadsEachDemoFully) {
    TTempFolder folder;
    for (const char* name : {"cstrike-hltv-cs_assault.dem", "invalid-magic.dem", "valve-c1a0-basic.dem"}) {
        // GTEST_SKIP inside the loop ends the whole test, so a partly filled folder is never
        // listed.
        if (!Present(Demo(name)))
            GTEST_SKIP() << "shared demos not present";
        // The demos are linked into one folder rather than copied, through Run with /bin/ln as the
        // program.
        ASSERT_EQ(clitest::Run("/bin/ln", {"-s", Demo(name), folder.File(name)}).ExitCode, 0);
    }
    const TRunResult plain = RunCli({"ls", "--details", "--plain", "--json", folder.Path()});
    const TRunResult full = RunCli({"ls", "--details", "--json", folder.Path()});
    ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
    ASSERT_EQ(full.ExitCode, 0) << full.Err;
    json rows = json::parse(full.Out);
    json plainRows = json::parse(plain.Out);
    // Rows come in name order, which puts the HLTV recording first, the invalid file second and
    // the valve demo third.
    ASSERT_EQ(rows.size(), 3u);
    // The proxy's recording names its one player past where the plain reading ends the block.
    EXPECT_EQ(plainRows[0]["players"], 0);
    EXPECT_EQ(rows[0]["players"], 1);
    EXPECT_EQ(rows[0]["map"], "cs_assault");
    EXPECT_EQ(rows[0]["hltv"], "Yes");
    // A demo that fails to read still gets a row, with its error in place of the details.
    EXPECT_EQ(rows[1]["error"], "File is not a valid demofile. Magic missing.");
    rows[0].erase("players");
    plainRows[0].erase("players");
    // With players removed the rows are equal, so the player count is the only difference between
    // the two readings.
    EXPECT_EQ(rows, plainRows);
}

} // namespace
} // namespace orvalin::clitest
