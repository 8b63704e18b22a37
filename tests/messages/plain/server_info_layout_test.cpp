// serverinfo by protocol: which fields each generation of the game sends.
#include "demobuilder/DemoBuilder.h"
#include "messages/plain/EngineMessages.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvalin;
using orvalin::demobuilder::TBytes;

namespace {

struct TServerInfoCase {
    const char* Label;
    TBytes Body; // after the id byte; each ends with one byte of the next message
    const char* GameDir;
    const char* HostName;
    const char* MapFileName;
    const char* MapCycle;
    const char* MapTitle;
    size_t HashBytes; // leading bytes of ClientDllHash that were read (0xA5 each)
};

TBytes Lead(uint32_t protocol, size_t hashBytes) {
    return TBytes().U32(protocol).U32(3).U32(0x01020304).Fill(hashBytes, 0xA5).U8(8).U8(2).U8(1);
}

class ServerInfoByProtocol : public ::testing::TestWithParam<TServerInfoCase> {};

TEST_P(ServerInfoByProtocol, ReadsTheFieldsOfItsGeneration) {
    const TServerInfoCase& c = GetParam();
    TMemoryStream stream(c.Body.Bytes());
    THLDemoServerMessage_11 info;
    info.ReadFromStream(stream);
    EXPECT_EQ(info.SpawnCount, 3u);
    EXPECT_EQ(info.MapChecksum, 0x01020304u);
    EXPECT_EQ(info.MaxPlayers, 8);
    EXPECT_EQ(info.PlayerIndex, 2);
    EXPECT_EQ(info.GameMode, 1);
    for (size_t i = 0; i < info.ClientDllHash.size(); ++i)
        EXPECT_EQ(static_cast<uint8_t>(info.ClientDllHash[i]), i < c.HashBytes ? 0xA5 : 0) << i;
    EXPECT_EQ(info.GameDir, c.GameDir);
    EXPECT_EQ(info.HostName, c.HostName);
    EXPECT_EQ(info.MapFileName, c.MapFileName);
    EXPECT_EQ(info.MapCycle, c.MapCycle);
    EXPECT_EQ(info.MapTitle, c.MapTitle);
    EXPECT_EQ(info.ExtraFlag, 0);
    // The next message's id byte is left unread.
    EXPECT_EQ(stream.Position(), stream.Size() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Protocols, ServerInfoByProtocol,
    ::testing::Values(
        TServerInfoCase{"protocol_48",
                        Lead(48, 16)
                            .String("cstrike")
                            .String("Host")
                            .String("maps/a.bsp")
                            .String("a\nb")
                            .U8(0)
                            .U8(54),
                        "cstrike", "Host", "maps/a.bsp", "a\nb", "", 16},
        TServerInfoCase{"protocol_44_no_host_name",
                        Lead(44, 16).String("valve").String("maps/a.bsp").String("").U8(0).U8(54),
                        "valve", "", "maps/a.bsp", "", "", 16},
        // No flag byte: the next message follows the map cycle.
        TServerInfoCase{"protocol_43_no_flag",
                        Lead(43, 16).String("valve").String("maps/a.bsp").String("a").U8(14),
                        "valve", "", "maps/a.bsp", "a", "", 16},
        // A 4-byte checksum of the client library, and the map's title last.
        TServerInfoCase{
            "protocol_40_title",
            Lead(40, 4).String("valve").String("maps/c2a1.bsp").String("Power Up").U8(46), "valve",
            "", "maps/c2a1.bsp", "", "Power Up", 4},
        TServerInfoCase{"protocol_42_title",
                        Lead(42, 4).String("tfc").String("maps/b.bsp").String("").U8(46), "tfc", "",
                        "maps/b.bsp", "", "", 4},
        // No game directory at all.
        TServerInfoCase{"protocol_35_no_game_dir",
                        Lead(35, 4).String("maps/boot_camp.bsp").String("").U8(46), "", "",
                        "maps/boot_camp.bsp", "", "", 4}),
    [](const auto& info) { return std::string(info.param.Label); });

} // namespace
