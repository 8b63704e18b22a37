// User messages framed by their descriptor in both decodings: a body announced
// with size 255 is its length byte and exactly that many bytes, any other
// size the exact body; a decoder reads inside the body and the block goes on
// at its end.
#include "demo/DemoFile.h"
#include "demobuilder/DemoBuilder.h"
#include "game/CstrikeMessages.h"
#include "game/MessageDecoding.h"
#include "game/ServerEmulation.h"
#include "messages/plain/EngineMessages.h"

#include "SharedDemos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace orvalin;
using namespace orvalin::demobuilder;

namespace {

TBytes NewUserMsg(uint8_t id, uint8_t size, std::string_view name) {
    return TBytes().U8(39).U8(id).U8(size).Chars(name, 16);
}

// What the decoders made of the playback block, one text per message.
std::vector<std::string> ReadFramed(TDecodingMode mode, const TBytes& loading,
                                    const TBytes& playback) {
    std::vector<std::string> seen;
    THLDemoFile demo(TReadMode::Inline);
    InstallMessageDecoding(demo, mode);
    demo.OnServerMessage = [&](THLDemoServerMessage& m, bool&) {
        if (auto* team = dynamic_cast<cstrike::gmsgTeamInfo*>(&m))
            seen.push_back("team " + std::to_string(team->Index) + " " + team->Team + " length " +
                           std::to_string(team->MsgLength));
        else if (auto* health = dynamic_cast<cstrike::gmsgHealth*>(&m))
            seen.push_back("health " + std::to_string(health->Health));
        else if (auto* status = dynamic_cast<cstrike::gmsgStatusValue*>(&m))
            seen.push_back("status " + std::to_string(status->Index) + " " +
                           std::to_string(status->Value));
        else if (m.Id != 39)
            seen.push_back(std::string(m.Name));
    };
    TMemoryStream stream(SimpleDemo({loading.Bytes()}, {playback.Bytes()}, 48, "cstrike").Build());
    demo.ReadStream(&stream);
    EXPECT_EQ(demo.FailureText, "");
    return seen;
}

class MessageFraming : public ::testing::TestWithParam<TDecodingMode> {};

TEST_P(MessageFraming, EveryBodyEndsWhereItsDescriptorSays) {
    // clang-format off
    const TBytes playback = TBytes()
        .U8(86).U8(12).U8(15).String("TERRORIST").U8(7) // size 255, a byte after the fields
        .U8(86).U8(1).U8(3)                             // size 255, the team cut off: it reads nothing
        .U8(87).U8(100)                                 // fixed size 1
        .U8(88).U8(2).I16(-4)                           // fixed size 3: no length byte, the index is no length
        .U8(1);
    // clang-format on
    const TBytes loading = TBytes()
                               .Append(NewUserMsg(86, 255, "TeamInfo"))
                               .Append(NewUserMsg(87, 1, "Health"))
                               .Append(NewUserMsg(88, 3, "StatusValue"));
    EXPECT_EQ(ReadFramed(GetParam(), loading, playback),
              (std::vector<std::string>{"team 15 TERRORIST length 12", "team 3  length 1",
                                        "health 100", "status 2 -4", "nop"}));
}

TEST_P(MessageFraming, AFixedBodyLongerThanItsFieldsIsPassedOverWhole) {
    const TBytes loading = NewUserMsg(90, 4, "Health");
    // Three bytes after the health would be a nop, a nop and a disconnect if the block went on
    // there.
    const TBytes playback = TBytes().U8(90).U8(55).U8(1).U8(1).U8(2).U8(1);
    EXPECT_EQ(ReadFramed(GetParam(), loading, playback),
              (std::vector<std::string>{"health 55", "nop"}));
}

// On the real recordings every TeamInfo names a player who is there, with a team
// name of letters (the length byte taken for the index named the wrong one and
// put the index before the team).
TEST_P(MessageFraming, TeamInfoNamesThePlayerOfItsSlotOnTheRealRecordings) {
    int teams = 0;
    for (const std::string& path : test::SharedDemoFiles()) {
        if (path.find("cstrike-") == std::string::npos)
            continue;
        SCOPED_TRACE(path);
        THLServerEmulation server;
        int maxPlayers = 0;
        bool hltv = false;
        THLDemoFile demo(TReadMode::Inline);
        InstallMessageDecoding(demo, GetParam());
        demo.OnServerInfo = [&](THLDemoServerMessage& m, bool&) {
            maxPlayers = dynamic_cast<THLDemoServerMessage_11&>(m).MaxPlayers;
        };
        demo.OnServerMessage = [&](THLDemoServerMessage& m, bool&) { hltv = hltv || m.Id == 50; };
        demo.OnUpdateUserInfo = [&](THLDemoServerMessage& m, bool&) {
            auto& update = dynamic_cast<THLDemoServerMessage_13&>(m);
            server.UpdateUserInfo(update.Slot, update.UserId, update.UserInfo);
        };
        demo.OnGameMessage = [&](THLDemoServerMessage& m, float, bool&) {
            auto* team = dynamic_cast<cstrike::gmsgTeamInfo*>(&m);
            if (!team)
                return;
            ++teams;
            EXPECT_TRUE(std::all_of(team->Team.begin(), team->Team.end(),
                                    [](char c) { return c >= 'A' && c <= 'Z'; }))
                << team->Team;
            EXPECT_GE(team->Index, 1);
            // An HLTV proxy also sends the teams' own entries after the player slots.
            if (hltv && team->Index > maxPlayers)
                return;
            EXPECT_LE(team->Index, maxPlayers);
            EXPECT_NE(server.GetPlayer(team->Index - 1), nullptr) << "TeamInfo for " << int(team->Index);
        };
        demo.Open(path);
    }
    if (teams == 0)
        GTEST_SKIP() << "no TeamInfo read (shared demos not present?)";
}

INSTANTIATE_TEST_SUITE_P(Decodings, MessageFraming,
                         ::testing::Values(TDecodingMode::Plain, TDecodingMode::Full),
                         [](const auto& info) {
                             return std::string(info.param == TDecodingMode::Plain ? "plain"
                                                                                   : "full");
                         });

} // namespace
