// User messages: the decoder chosen by name and game directory, and the bodies
// the decoders read.
#include "demobuilder/DemoBuilder.h"
#include "game/CstrikeMessages.h"
#include "game/CstrikeRoundMessages.h"
#include "game/GameMessage.h"
#include "game/ValveMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

using namespace orvalin;
using orvalin::demobuilder::TBytes;

namespace {

// Builds the registration record of user message id 70 under the given name. The default size 255
// means the body announces its length in a leading byte; any other value is the body's fixed size.
THLDemoServerMessage_39 Descriptor(std::string name, uint8_t size = 255) {
    THLDemoServerMessage_39 descriptor;
    descriptor.MsgId = 70;
    descriptor.MsgSize = size;
    descriptor.MsgName = std::move(name);
    return descriptor;
}

// Stands for the message as read before its decoder is chosen: an empty name, offset 0x1234 and id
// 70. The created message keeps the offset and id but takes its name from the descriptor.
THLDemoServerMessage Provisional() {
    THLDemoServerMessage provisional;
    provisional.Name = "";
    provisional.Offset = 0x1234;
    provisional.Id = 70;
    return provisional;
}

// Class is a reference because std::type_info cannot be copied. The objects that typeid returns
// have static storage duration, so the reference stays valid.
struct TChoiceCase {
    const char* GameDir;
    const char* Name;
    const std::type_info& Class;
    const char* Decoder;
};

class DecoderChoice : public ::testing::TestWithParam<TChoiceCase> {};

// Binding the message to a reference makes typeid report its dynamic type. MsgLength is 0 because
// nothing has been read from a stream yet.
TEST_P(DecoderChoice, PicksTheClassByDirectoryAndName) {
    const TChoiceCase& c = GetParam();
    auto message = CreateGameMessage(Descriptor(c.Name, 9), Provisional(), c.GameDir);
    ASSERT_NE(message, nullptr);
    const THLGameMessage& made = *message;
    EXPECT_EQ(typeid(made), c.Class) << typeid(made).name();
    EXPECT_STREQ(message->Decoder(), c.Decoder);
    EXPECT_STREQ(message->Kind(), "game");
    EXPECT_EQ(message->Name, c.Name);
    EXPECT_EQ(message->MsgName, c.Name);
    EXPECT_EQ(message->MsgSize, 9);
    EXPECT_EQ(message->MsgLength, 0);
    EXPECT_EQ(message->Offset, 0x1234u);
    EXPECT_EQ(message->Id, 70);
}

// Only the exact directory "cstrike" uses the cstrike decoders. Any other directory, such as "tfc"
// or "CStrike", uses the valve decoders. Names match case-sensitively, so "sayText" is not
// matched. Any unmatched name gets the generic THLGameMessage.
INSTANTIATE_TEST_SUITE_P(
    Choices, DecoderChoice,
    ::testing::Values(TChoiceCase{"cstrike", "DeathMsg", typeid(cstrike::gmsgDeathMsg), "cstrike"},
                      TChoiceCase{"valve", "DeathMsg", typeid(THLGameMessage), "generic"},
                      TChoiceCase{"cstrike", "HudText", typeid(cstrike::gmsgHudText), "cstrike"},
                      TChoiceCase{"cstrike", "SayText", typeid(cstrike::gmsgSayText), "cstrike"},
                      TChoiceCase{"cstrike", "TextMsg", typeid(cstrike::gmsgTextMsg), "cstrike"},
                      TChoiceCase{"cstrike", "RoundTime", typeid(cstrike::gmsgRoundTime), "cstrike"},
                      TChoiceCase{"cstrike", "TeamScore", typeid(cstrike::gmsgTeamScore), "cstrike"},
                      TChoiceCase{"cstrike", "SendAudio", typeid(cstrike::gmsgSendAudio), "cstrike"},
                      TChoiceCase{"cstrike", "HLTV", typeid(cstrike::gmsgHLTV), "cstrike"},
                      TChoiceCase{"valve", "TeamScore", typeid(THLGameMessage), "generic"},
                      TChoiceCase{"tfc", "SayText", typeid(valve::gmsgSayText), "valve"},
                      TChoiceCase{"valve", "HudText", typeid(valve::gmsgHudText), "valve"},
                      TChoiceCase{"CStrike", "HudText", typeid(valve::gmsgHudText), "valve"},
                      TChoiceCase{"CStrike", "TeamInfo", typeid(THLGameMessage), "generic"},
                      TChoiceCase{"cstrike", "sayText", typeid(THLGameMessage), "generic"},
                      TChoiceCase{"cstrike", "WeaponList", typeid(THLGameMessage), "generic"},
                      TChoiceCase{"", "", typeid(THLGameMessage), "generic"}));

// The cstrike table holds 15 entries, with HudText first, DeathMsg at index 5 and RoundTime last;
// the valve table holds 2. Each table's factory returns null for a name it lacks, even one the
// other table has.
TEST(DecoderTables, HoldTheKindsInOrder) {
    ASSERT_EQ(cstrike::CstrikeMessages.size(), 15u);
    EXPECT_STREQ(cstrike::CstrikeMessages.front().Name, "HudText");
    EXPECT_STREQ(cstrike::CstrikeMessages[5].Name, "DeathMsg");
    EXPECT_STREQ(cstrike::CstrikeMessages.back().Name, "RoundTime");
    ASSERT_EQ(valve::ValveMessages.size(), 2u);
    EXPECT_STREQ(valve::ValveMessages[1].Name, "SayText");
    EXPECT_EQ(cstrike::CreateCstrikeMessage("Nope", Provisional()), nullptr);
    EXPECT_EQ(valve::CreateValveMessage("TextMsg", Provisional()), nullptr);
}

// Where the stream stands after a body: the announced size, or the length
// byte for size 255, whatever the decoder reads.
struct TSkipCase {
    // Label names the generated test; StandsAt is the expected stream position after reading;
    // MsgLength is the length byte read, or 0 for a fixed size.
    const char* Label;
    const char* GameDir;
    const char* Name;
    uint8_t MsgSize;
    TBytes Body;
    int64_t StandsAt;
    uint8_t MsgLength;
};

class BodySkip : public ::testing::TestWithParam<TSkipCase> {};

// The body is the whole stream, so its position after ReadFromStream is the number of bytes the
// decoder consumed.
TEST_P(BodySkip, LeavesTheStreamAtTheBodysEnd) {
    const TSkipCase& c = GetParam();
    auto message = CreateGameMessage(Descriptor(c.Name, c.MsgSize), Provisional(), c.GameDir);
    TMemoryStream stream(c.Body.Bytes());
    message->ReadFromStream(stream);
    EXPECT_EQ(stream.Position(), c.StandsAt);
    EXPECT_EQ(message->MsgLength, c.MsgLength);
}

// The stream ends at the announced size wherever the fields end. In hudtext_forward the length is
// 10, so reading stops at 1+10=11, although the fields take only 6 bytes. In hudtext_backward the
// length is 2, so reading stops at 3 even though the text runs longer. In body_past_the_stream the
// length is 100, but the stream stops at its last byte, 10. A fixed size N, as in generic_size_4,
// leaves the stream at N with MsgLength 0.
INSTANTIATE_TEST_SUITE_P(
    Skips, BodySkip,
    ::testing::Values(
        TSkipCase{"hudtext_forward", "cstrike", "HudText", 255, TBytes().U8(10).U8(1).String("abc").Fill(20, 9), 11, 10},
        TSkipCase{"hudtext_backward", "cstrike", "HudText", 255, TBytes().U8(2).U8(1).String("abcdef").Fill(5, 9), 3, 2},
        TSkipCase{"valve_saytext_forward", "valve", "SayText", 255, TBytes().U8(6).U8(1).String("hi").Fill(9, 9), 7, 6},
        TSkipCase{"textmsg_exact", "cstrike", "TextMsg", 255, TBytes().U8(5).U8(1).String("abc").U8(9), 6, 5},
        TSkipCase{"statustext", "cstrike", "StatusText", 255, TBytes().U8(8).U8(1).String("x").Fill(9, 9), 9, 8},
        TSkipCase{"statusvalue", "cstrike", "StatusValue", 255, TBytes().U8(5).U8(1).I16(-3).Fill(9, 9), 6, 5},
        TSkipCase{"statusvalue_back", "cstrike", "StatusValue", 255, TBytes().U8(0).U8(1).I16(-3).Fill(9, 9), 1, 0},
        TSkipCase{"generic_size_4", "cstrike", "WeaponList", 4, TBytes().Fill(9, 200), 4, 4},
        TSkipCase{"generic_255_length_0", "cstrike", "CurWeapon", 255, TBytes().U8(0).Fill(9, 200), 1, 0},
        TSkipCase{"generic_255_length_3", "valve", "CurWeapon", 255, TBytes().U8(3).Fill(9, 200), 4, 3},
        TSkipCase{"fixed_layout_in_a_longer_body", "cstrike", "Health", 255, TBytes().U8(3).U8(100).Fill(9, 200), 4, 3},
        TSkipCase{"body_past_the_stream", "cstrike", "Health", 255, TBytes().U8(100).Fill(9, 200), 10, 100},
        TSkipCase{"fixed_size_shorter_than_the_fields", "cstrike", "DeathMsg", 2, TBytes().Fill(4, 1).String("ak47").U8(9), 2, 0},
        TSkipCase{"fixed_size_longer_than_the_fields", "cstrike", "Health", 3, TBytes().Fill(4, 1), 3, 0},
        TSkipCase{"teamscore_to_its_length", "cstrike", "TeamScore", 255, TBytes().U8(9).String("CT").I16(3).Fill(9, 9), 10, 9},
        TSkipCase{"sendaudio_short_length", "cstrike", "SendAudio", 255, TBytes().U8(2).U8(0).String("%!MRAD_GO").I16(100), 3, 2},
        TSkipCase{"hltv_fixed_size", "cstrike", "HLTV", 2, TBytes().U8(0).U8(228).Fill(9, 9), 2, 0}),
    [](const auto& info) { return std::string(info.param.Label); });

// The texts after the first inside a text body: a format code's arguments.
// They change nothing of where the stream ends.
struct TParamsCase {
    // Params are the texts after the first one; StandsAt is the expected stream position
    // afterwards.
    const char* Label;
    TBytes Body;
    std::vector<std::string> Params;
    int64_t StandsAt;
};

class TextParams : public ::testing::TestWithParam<TParamsCase> {};

// Both game directories are run because the cstrike and valve SayText decoders must split texts
// the same way. The dynamic_cast picks whichever class was made.
TEST_P(TextParams, AreTheTextsUpToTheAnnouncedEnd) {
    const TParamsCase& c = GetParam();
    for (const char* gameDir : {"cstrike", "valve"}) {
        SCOPED_TRACE(gameDir);
        auto message = CreateGameMessage(Descriptor("SayText"), Provisional(), gameDir);
        TMemoryStream stream(c.Body.Bytes());
        message->ReadFromStream(stream);
        EXPECT_EQ(stream.Position(), c.StandsAt);
        if (auto* said = dynamic_cast<cstrike::gmsgSayText*>(message.get()))
            EXPECT_EQ(said->Params, c.Params);
        else if (auto* said = dynamic_cast<valve::gmsgSayText*>(message.get()))
            EXPECT_EQ(said->Params, c.Params);
        else
            ADD_FAILURE() << "not a SayText decoder";
    }
}

// In chat, the length 25 covers 1 index byte plus texts of 18, 3 and 3 bytes, so reading stops at
// 26. In cut_at_the_end, 4 of the 7 bytes are used before "cdef", so only "cde" fits. In
// past_the_block, the length 30 overruns the 8-byte stream, which ends after "cd". In
// length_shorter_than_text, no texts are taken and reading stops at 3.
INSTANTIATE_TEST_SUITE_P(
    Bodies, TextParams,
    ::testing::Values(
        TParamsCase{"chat", TBytes().U8(25).U8(1).String("#Cstrike_Chat_All").String("Al").String("gg").U8(7), {"Al", "gg"}, 26},
        TParamsCase{"none", TBytes().U8(5).U8(1).String("abc").U8(7), {}, 6},
        TParamsCase{"empty_text_between", TBytes().U8(7).U8(1).String("ab").String("").String("c").U8(7), {"", "c"}, 8},
        TParamsCase{"cut_at_the_end", TBytes().U8(7).U8(1).String("ab").Chars("cdef", 4), {"cde"}, 8},
        TParamsCase{"past_the_block", TBytes().U8(30).U8(1).String("ab").String("cd"), {"cd"}, 8},
        TParamsCase{"length_shorter_than_text", TBytes().U8(2).U8(1).String("abcdef").String("x"), {}, 3}),
    [](const auto& info) { return std::string(info.param.Label); });

// Decoded as announced on the real recordings: 255 for a length byte first.
template <class T> std::unique_ptr<T> DecodeCstrike(const char* name, uint8_t size, const TBytes& body) {
    // The message is created and read through the generic factory, as real decoding does, and then
    // narrowed to the expected class.
    auto message = CreateGameMessage(Descriptor(name, size), Provisional(), "cstrike");
    TMemoryStream stream(body.Bytes());
    message->ReadFromStream(stream);
    auto* typed = dynamic_cast<T*>(message.get());
    EXPECT_NE(typed, nullptr) << name;
    if (!typed)
        return nullptr;
    // Ownership moves to the typed pointer only after a successful cast. This keeps a single
    // owner; on failure the original unique_ptr still frees the object.
    message.release();
    return std::unique_ptr<T>(typed);
}

// ScoreInfo's size 9 is 1 index byte plus four 16-bit fields. Frags and Deaths are signed, so
// 0xFFFF is -1 and 0xFFFE is -2, while Extra1 keeps 65535. RoundTime reads the same bytes as
// unsigned and Battery as signed.
TEST(CstrikeBodies, DecodeWithTheirSignedness) {
    auto score = DecodeCstrike<cstrike::gmsgScoreInfo>(
        "ScoreInfo", 9, TBytes().U8(3).U16(0xFFFF).U16(0xFFFE).U16(0xFFFF).U16(2));
    ASSERT_TRUE(score);
    EXPECT_EQ(score->Index, 3);
    EXPECT_EQ(score->Frags, -1);
    EXPECT_EQ(score->Deaths, -2);
    EXPECT_EQ(score->Extra1, 65535);
    EXPECT_EQ(score->Extra2, 2);

    auto round = DecodeCstrike<cstrike::gmsgRoundTime>("RoundTime", 2, TBytes().U16(0xFFFF));
    ASSERT_TRUE(round);
    EXPECT_EQ(round->Seconds, 65535);

    auto battery = DecodeCstrike<cstrike::gmsgBattery>("Battery", 2, TBytes().U16(0xFFFF));
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->Armor, -1);

    // With size 255, DeathMsg's first field is the length byte itself, so Lead is 10.
    auto death = DecodeCstrike<cstrike::gmsgDeathMsg>("DeathMsg", 255, TBytes{10, 2, 3, 4}.String("deagle"));
    ASSERT_TRUE(death);
    EXPECT_EQ(death->Lead, 10); // the length byte
    EXPECT_EQ(death->Killer, 2);
    EXPECT_EQ(death->Victim, 3);
    EXPECT_EQ(death->Tail, 4);
    EXPECT_EQ(death->Weapon, "deagle");

    // The size 12 is 1+1+4+2+2+2 bytes; the 32-bit Bits keeps its top bit as an unsigned value.
    auto damage = DecodeCstrike<cstrike::gmsgDamage>(
        "Damage", 12, TBytes().U8(1).U8(2).U32(0x80000001).I16(-5).I16(6).I16(-7));
    ASSERT_TRUE(damage);
    EXPECT_EQ(damage->Bits, 0x80000001u);
    EXPECT_EQ(damage->X, -5);
    EXPECT_EQ(damage->Z, -7);

    auto team = DecodeCstrike<cstrike::gmsgTeamInfo>("TeamInfo", 255, TBytes().U8(11).U8(4).String("TERRORIST"));
    ASSERT_TRUE(team);
    EXPECT_EQ(team->Index, 4);
    EXPECT_EQ(team->Team, "TERRORIST");

    auto text = DecodeCstrike<cstrike::gmsgSayText>("SayText", 255, TBytes().U8(9).U8(2).String("hello!"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Index, 2);
    EXPECT_EQ(text->Text, "hello!");
}

// TeamScore's length 12 is "TERRORIST" with its terminator (10) plus the 16-bit score, read as
// signed. SendAudio's 17 is 1 sender byte, a 14-byte text and a 16-bit pitch.
TEST(CstrikeRoundBodies, DecodeTheirFields) {
    auto score = DecodeCstrike<cstrike::gmsgTeamScore>("TeamScore", 255, TBytes().U8(12).String("TERRORIST").I16(-2));
    ASSERT_TRUE(score);
    EXPECT_EQ(score->Team, "TERRORIST");
    EXPECT_EQ(score->Score, -2);

    auto audio = DecodeCstrike<cstrike::gmsgSendAudio>("SendAudio", 255, TBytes().U8(17).U8(0).String("%!MRAD_terwin").I16(100));
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->Sender, 0);
    EXPECT_EQ(audio->Code, "%!MRAD_terwin");
    EXPECT_EQ(audio->Pitch, 100);

    // HLTV's length byte 2 covers the player byte 0 and the flags byte 228.
    auto spectators = DecodeCstrike<cstrike::gmsgHLTV>("HLTV", 255, TBytes().U8(2).U8(0).U8(228));
    ASSERT_TRUE(spectators);
    EXPECT_EQ(spectators->Player, 0);
    EXPECT_EQ(spectators->Flags, 228);
}

} // namespace
