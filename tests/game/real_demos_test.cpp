// Real recordings read through the message decoding: engine messages, user
// messages by the unit that knows them, and both reading modes agreeing.
#include "demo/DemoFile.h"
#include "FieldDigest.h"
#include "game/CstrikeMessages.h"
#include "game/MessageDecoding.h"
#include "game/ServerEmulation.h"
#include "messages/plain/EngineMessages.h"
#include "SharedDemos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

using namespace orvalin;

namespace {

// Directory given by the build; the tests skip when its recordings are absent.
const std::string kDemos = ORVALIN_SHARED_DEMOS;

// Turns a message into one line: offset, id, kind, name, then every field through VisitFields, so
// readings can be compared as strings.
std::string Describe(const THLDemoServerMessage& message) {
    test::TFieldDigest digest(test::TFieldDigest::TBytes::Size);
    digest.Out << message.Offset << ' ' << int(message.Id) << ' ' << message.Kind() << " '"
               << message.Name << "' ";
    message.VisitFields(digest);
    return digest.Out.str();
}

// What one reading reported, in order.
struct TReading {
    // Every callback appends here in order; the threaded and inline readings are compared entry by
    // entry.
    std::vector<std::string> Events;
    // Counts only messages whose kind is "engine".
    std::map<std::string, int> EngineCounts;          // by name
    // A name seen more than once keeps the decoder of its last message.
    std::map<std::string, std::string> GameDecoders;  // name -> decoder unit
    int Blocks = 0;
    int BlocksWithMessages = 0;
    // Game-data blocks whose last message is of kind "unknown" with id 15, meaning the decoding
    // stopped at that message.
    int BlocksEndingAt15 = 0;
    int Finishes = 0;
    std::string Failure;
    THLServerEmulation Server; // its GameData points into freed frames after the reading
    // Values, not the messages: those go with the demo file.
    std::vector<uint16_t> RoundTimes;
    std::vector<std::pair<std::string, int>> TextMsgs; // text, length
    std::vector<std::string> ServerInfos;
    std::vector<THLDemoServerMessage_11> ServerInfoMessages;
    // Copied from demo.Completed; EveryRecordingReadsToItsEndWithBothDecodings requires it true.
    bool Completed = false;
};

// Installs the decoding, hooks every callback into the reading, opens the file and, for a threaded
// reading, waits for the thread before copying FailureText and Completed, which would otherwise be
// read while the reading still runs.
void Read(const std::string& file, TReadMode mode, TReading& reading,
          TDecodingMode decoding = TDecodingMode::Plain) {
    THLDemoFile demo(mode);
    InstallMessageDecoding(demo, decoding);
    demo.OnServerInfo = [&](THLDemoServerMessage& m, bool&) {
        reading.Events.push_back("info " + Describe(m));
        const auto& info = dynamic_cast<THLDemoServerMessage_11&>(m);
        reading.ServerInfos.push_back(info.HostName + "|" + info.GameDir + "|" + info.MapFileName);
        // Kept as a copy so the fields can be checked after the demo file, which owns the message,
        // is gone.
        reading.ServerInfoMessages.push_back(info);
    };
    demo.OnUpdateUserInfo = [&](THLDemoServerMessage& m, bool&) {
        reading.Events.push_back("user " + Describe(m));
        const auto& info = dynamic_cast<THLDemoServerMessage_13&>(m);
        reading.Server.UpdateUserInfo(info.Slot, info.UserId, info.UserInfo);
    };
    demo.OnGameMessage = [&](THLDemoServerMessage& m, float time, bool&) {
        reading.Events.push_back("game " + std::to_string(time) + " " + Describe(m));
        auto& game = dynamic_cast<THLGameMessage&>(m);
        // The server model keeps this pointer with its time; the test reads only GameData.size()
        // from it afterwards.
        reading.Server.AddGameData(&game, time);
        reading.GameDecoders[game.MsgName] = game.Decoder();
        if (auto* round = dynamic_cast<cstrike::gmsgRoundTime*>(&m))
            reading.RoundTimes.push_back(round->Seconds);
        if (auto* text = dynamic_cast<cstrike::gmsgTextMsg*>(&m))
            reading.TextMsgs.emplace_back(text->Text, text->MsgLength);
    };
    demo.OnServerMessage = [&](THLDemoServerMessage& m, bool&) {
        reading.Events.push_back("msg " + Describe(m));
        if (std::string(m.Kind()) == "engine")
            ++reading.EngineCounts[m.Name];
    };
    // Non-data frames are ignored; an empty data frame counts as a block but not as one with
    // messages.
    demo.OnFrame = [&](THLDemoMacro& frame, bool&) {
        auto* data = dynamic_cast<THLDemoMacroServerMessage*>(&frame);
        if (!data)
            return;
        ++reading.Blocks;
        if (data->Messages.empty())
            return;
        ++reading.BlocksWithMessages;
        const THLDemoServerMessage& last = *data->Messages.back();
        // A last message of kind "unknown" marks where the decoding of the block stopped; the
        // event records its shown name.
        if (std::string(last.Kind()) == "unknown") {
            reading.Events.push_back("end " + last.ShownName());
            if (last.Id == 15)
                ++reading.BlocksEndingAt15;
        }
    };
    demo.OnReadFinish = [&] { ++reading.Finishes; };
    demo.Open(file);
    if (mode == TReadMode::Threaded)
        demo.Thread->WaitFor();
    reading.Failure = demo.FailureText;
    reading.Completed = demo.Completed;
}

// The presence of this one recording stands for the whole shared set.
bool HaveDemos() { return std::filesystem::exists(kDemos + "/cstrike-de_dust2-name-change.dem"); }

TEST(RealDemos, DeDust2DecodesItsUserMessagesWithTheRightUnit) {
    if (!HaveDemos())
        GTEST_SKIP() << "shared demos not present";
    TReading reading;
    Read(kDemos + "/cstrike-de_dust2-name-change.dem", TReadMode::Inline, reading);
    EXPECT_EQ(reading.Failure, "");
    EXPECT_EQ(reading.Finishes, 2);

    // Two serverinfos: the recording changes map from de_dust2 to cs_assault.
    EXPECT_EQ(reading.ServerInfos, (std::vector<std::string>{"Counter-Strike|cstrike|maps/de_dust2.bsp",
                                                             "Counter-Strike|cstrike|maps/cs_assault.bsp"}));
    EXPECT_EQ(reading.EngineCounts["updateuserinfo"], 6);
    EXPECT_EQ(reading.EngineCounts["newusermsg"], 168);
    EXPECT_EQ(reading.EngineCounts["deltadescription"], 2);

    // With the cstrike game directory, these names get the cstrike unit while WeaponList and
    // CurWeapon fall back to the generic one.
    for (const char* name : {"TeamInfo", "TextMsg", "RoundTime", "Health", "Battery"})
        EXPECT_EQ(reading.GameDecoders[name], "cstrike") << name;
    for (const char* name : {"WeaponList", "CurWeapon"})
        EXPECT_EQ(reading.GameDecoders[name], "generic") << name;

    ASSERT_FALSE(reading.RoundTimes.empty());
    EXPECT_EQ(reading.RoundTimes.front(), 297);
    ASSERT_EQ(reading.TextMsgs.size(), 1u);
    // The pair is the text and the message's own length field.
    EXPECT_EQ(reading.TextMsgs[0], std::make_pair(std::string("#Game_join_ct"), 31));

    // The engine messages of this age are partly not decoded: most blocks end
    // at the first one (id 15).
    EXPECT_GT(reading.BlocksEndingAt15 * 10, reading.BlocksWithMessages * 9);

    // The player renamed twice; the model keeps the keys of every userinfo.
    EXPECT_EQ(reading.Server.GetPlayerName(0), "222ahahahaha555");
    EXPECT_EQ(reading.Server.GetPlayer(0)->GetValue("model"), "urban");
    // The number of game messages the server model collected over the whole reading.
    EXPECT_EQ(reading.Server.GameData.size(), 122u);
}

// A "valve" recording never gets the cstrike unit: even TextMsg and Health decode with the generic
// one.
TEST(RealDemos, BaseGameDemoUsesOnlyTheBaseTable) {
    if (!HaveDemos())
        GTEST_SKIP() << "shared demos not present";
    TReading reading;
    Read(kDemos + "/valve-c1a0-basic.dem", TReadMode::Inline, reading);
    EXPECT_EQ(reading.Failure, "");
    EXPECT_EQ(reading.ServerInfos.size(), 1u);
    for (const char* name : {"Health", "Battery", "TextMsg", "WeaponList"})
        EXPECT_EQ(reading.GameDecoders[name], "generic") << name;
}

// Every shared recording whose name does not start with "invalid-" must read without failure and
// to completion in both decodings.
TEST(RealDemos, EveryRecordingReadsToItsEndWithBothDecodings) {
    if (!HaveDemos())
        GTEST_SKIP() << "shared demos not present";
    for (const std::string& file : test::SharedDemoFiles()) {
        const std::string name = std::filesystem::path(file).filename().string();
        if (name.starts_with("invalid-"))
            continue; // made to fail
        for (TDecodingMode decoding : {TDecodingMode::Plain, TDecodingMode::Full}) {
            SCOPED_TRACE(name + (decoding == TDecodingMode::Full ? " full" : " plain"));
            TReading reading;
            Read(file, TReadMode::Inline, reading, decoding);
            EXPECT_EQ(reading.Failure, "");
            EXPECT_TRUE(reading.Completed);
        }
    }
}

// The serverinfo of the first releases, checked against the bytes of the
// recordings: protocol 40 sends a 4-byte client checksum, the game directory,
// the map and its title; protocol 35 no game directory.
TEST(RealDemos, OldRecordingsServerInfo) {
    if (!HaveDemos())
        GTEST_SKIP() << "shared demos not present";
    for (TDecodingMode decoding : {TDecodingMode::Plain, TDecodingMode::Full}) {
        SCOPED_TRACE(decoding == TDecodingMode::Full ? "full" : "plain");
        TReading c2a1;
        Read(kDemos + "/valve-proto40-c2a1.dem", TReadMode::Inline, c2a1, decoding);
        ASSERT_EQ(c2a1.ServerInfoMessages.size(), 1u);
        const THLDemoServerMessage_11& info40 = c2a1.ServerInfoMessages[0];
        // Where the serverinfo begins in the file.
        EXPECT_EQ(info40.Offset, 589u);
        EXPECT_EQ(info40.Protocol, 40u);
        EXPECT_EQ(info40.SpawnCount, 4u);
        EXPECT_EQ(info40.MapChecksum, 0u);
        EXPECT_EQ(info40.MaxPlayers, 1);
        EXPECT_EQ(info40.PlayerIndex, 0);
        EXPECT_EQ(info40.GameMode, 0);
        EXPECT_EQ(info40.GameDir, "valve");
        EXPECT_EQ(info40.HostName, "");
        EXPECT_EQ(info40.MapFileName, "maps/c2a1.bsp");
        EXPECT_EQ(info40.MapTitle, "Power Up");
        EXPECT_EQ(info40.MapCycle, "");
        EXPECT_EQ(c2a1.Server.GetPlayerName(0), "Player");

        TReading bootCamp;
        Read(kDemos + "/valve-proto35-boot_camp.dem", TReadMode::Inline, bootCamp, decoding);
        ASSERT_EQ(bootCamp.ServerInfoMessages.size(), 1u);
        const THLDemoServerMessage_11& info35 = bootCamp.ServerInfoMessages[0];
        EXPECT_EQ(info35.Protocol, 35u);
        EXPECT_EQ(info35.SpawnCount, 1u);
        EXPECT_EQ(info35.MapChecksum, 0x84369235u); // as in the header
        // The four hash bytes are compared as a string so a mismatch prints both.
        EXPECT_EQ(std::string(info35.ClientDllHash.data(), 4), "\xbe\x82\xa6\x6c");
        EXPECT_EQ(info35.MaxPlayers, 8);
        EXPECT_EQ(info35.PlayerIndex, 0);
        EXPECT_EQ(info35.GameMode, 1);
        EXPECT_EQ(info35.GameDir, "");
        EXPECT_EQ(info35.MapFileName, "maps/boot_camp.bsp");
        EXPECT_EQ(info35.MapTitle, "");
        // Neither recording is an HLTV one (id 50 means something else there).
        EXPECT_EQ(bootCamp.EngineCounts["hltv"], 0);
    }
}

// Both readings use the plain decoding; failure, finish count and every event string must match in
// order, and the first differing event stops the test.
TEST(RealDemos, ThreadedAndInlineReadingsAgree) {
    if (!HaveDemos())
        GTEST_SKIP() << "shared demos not present";
    for (const std::string& file : test::SharedDemoFiles()) {
        SCOPED_TRACE(file);
        TReading inlineReading, threadedReading;
        Read(file, TReadMode::Inline, inlineReading);
        Read(file, TReadMode::Threaded, threadedReading);
        EXPECT_EQ(inlineReading.Failure, threadedReading.Failure);
        EXPECT_EQ(inlineReading.Finishes, threadedReading.Finishes);
        ASSERT_EQ(inlineReading.Events.size(), threadedReading.Events.size());
        for (size_t i = 0; i < inlineReading.Events.size(); ++i)
            ASSERT_EQ(inlineReading.Events[i], threadedReading.Events[i]) << "event " << i;
    }
}

} // namespace
