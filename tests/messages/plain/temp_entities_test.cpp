// Temporary entities: body sizes per type, decoded fields and the types that
// end the reading.
#include "demo/DemoError.h"
#include "demobuilder/DemoBuilder.h"
#include "messages/plain/TempEntities.h"

#include <gtest/gtest.h>

using namespace orvalin;
using orvalin::demobuilder::TBytes;

namespace {

// Consumed counts the type byte, and HasEvent says whether the type yields an event object.
struct TTypeCase {
    const char* Label;
    TBytes Body; // type byte first
    int64_t Consumed;
    bool HasEvent;
};

class TempEntityBody : public ::testing::TestWithParam<TTypeCase> {};

TEST_P(TempEntityBody, ConsumesTheTypesLayout) {
    const TTypeCase& c = GetParam();
    TMemoryStream stream(c.Body.Bytes());
    THLDemoServerMessage_23 message;
    message.ReadTempEntity(stream);
    EXPECT_EQ(stream.Position(), c.Consumed);
    // EntityType is the first byte, and any event copies it as its EventType.
    EXPECT_EQ(message.EntityType, c.Body.Bytes()[0]);
    ASSERT_EQ(message.Event != nullptr, c.HasEvent);
    if (message.Event) {
        EXPECT_EQ(message.Event->EventType, message.EntityType);
    }
}

// Fixed sizes after the type byte: beampoints 24, beamentpoint 20, beaments 16, playerattachment
// 7. bspdecal reads 10 bytes, plus 2 more only when the signed 16-bit entity index at offset 8 is
// positive, so 0 and -1 give 10 and 1 gives 12. textmessage reads 22 fixed bytes, then its
// NUL-terminated text, with "hi" taking 3. Types 128 and 200 read only the type byte and make no
// event.
INSTANTIATE_TEST_SUITE_P(
    Types, TempEntityBody,
    ::testing::Values(TTypeCase{"beampoints", TBytes().U8(0).Fill(30, 1), 1 + 24, true},
                      TTypeCase{"beamentpoint", TBytes().U8(1).Fill(30, 1), 1 + 20, true},
                      TTypeCase{"beaments", TBytes().U8(8).Fill(30, 1), 1 + 16, true},
                      TTypeCase{"playerattachment", TBytes().U8(124).Fill(30, 1), 1 + 7, true},
                      TTypeCase{"bspdecal_world", TBytes().U8(13).Fill(8, 1).I16(0).Fill(8, 1), 1 + 10, true},
                      TTypeCase{"bspdecal_negative", TBytes().U8(13).Fill(8, 1).I16(-1).Fill(8, 1), 1 + 10, true},
                      TTypeCase{"bspdecal_entity", TBytes().U8(13).Fill(8, 1).I16(1).Fill(8, 1), 1 + 12, true},
                      TTypeCase{"textmessage_effect_0", TBytes().U8(29).U8(1).Fill(3, 1).U8(0).Fill(17, 1).String("hi").U8(7),
                                1 + 22 + 3, true},
                      TTypeCase{"type_128", TBytes().U8(128).Fill(5, 1), 1, false},
                      TTypeCase{"type_200", TBytes().U8(200).Fill(5, 1), 1, false}),
    [](const auto& info) { return std::string(info.param.Label); });

// Types 5, 117 and 127 have no readable layout here: each throws EDemoReadError naming the type in
// decimal.
TEST(TempEntity, UnhandledTypesFail) {
    for (uint8_t type : {5, 117, 127}) {
        TMemoryStream stream(TBytes().U8(type).Fill(30, 0).Bytes());
        THLDemoServerMessage_23 message;
        try {
            message.ReadTempEntity(stream);
            ADD_FAILURE() << "no error for type " << int(type);
        } catch (const EDemoReadError& error) {
            EXPECT_EQ(std::string(error.what()), "Unhandled entity_event: " + std::to_string(type));
        }
    }
}

TEST(TempEntity, DecodesBeamAndTextFields) {
    {
        // Beampoints order: start and end as signed 16-bit triples, a signed sprite index, five
        // bytes from start frame to noise, a colour triple, brightness and scroll speed,
        // 6+6+2+5+3+2=24.
        TMemoryStream stream(TBytes()
                                 .U8(0)
                                 .I16(-1).I16(2).I16(3)
                                 .I16(4).I16(5).I16(-6)
                                 .I16(-7)
                                 .U8(8).U8(9).U8(10).U8(11).U8(12)
                                 .U8(13).U8(14).U8(255)
                                 .U8(16).U8(17)
                                 .Bytes());
        THLDemoServerMessage_23 message;
        message.ReadTempEntity(stream);
        const auto* beam = dynamic_cast<THLDemoTempEntityEvent_BEAMPOINTS*>(message.Event.get());
        ASSERT_NE(beam, nullptr);
        EXPECT_EQ(beam->Start[0], -1);
        EXPECT_EQ(beam->End[2], -6);
        EXPECT_EQ(beam->SpriteIndex, -7);
        EXPECT_EQ(beam->StartFrame, 8);
        EXPECT_EQ(beam->Noise, 12);
        EXPECT_EQ(beam->Color[2], 255);
        EXPECT_EQ(beam->Brightness, 16);
        EXPECT_EQ(beam->ScrollSpeed, 17);
    }
    {
        // Textmessage order: channel, signed X and Y, effect, two 4-byte colours, then four
        // unsigned 16-bit times with hold third and fx fourth, so 65535 stays positive; the text
        // follows them.
        TMemoryStream stream(TBytes()
                                 .U8(29)
                                 .U8(3).I16(-100).I16(200).U8(2)
                                 .U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(7).U8(8)
                                 .U16(10).U16(20).U16(30).U16(65535)
                                 .String("Round draw")
                                 .Bytes());
        THLDemoServerMessage_23 message;
        message.ReadTempEntity(stream);
        const auto* text = dynamic_cast<THLDemoTempEntityEvent_TEXTMESSAGE*>(message.Event.get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Channel, 3);
        EXPECT_EQ(text->X, -100);
        EXPECT_EQ(text->Y, 200);
        EXPECT_EQ(text->Effect, 2);
        EXPECT_EQ(text->Color1[3], 4);
        EXPECT_EQ(text->Color2[0], 5);
        EXPECT_EQ(text->HoldTime, 30);
        EXPECT_EQ(text->FxTime, 65535);
        EXPECT_EQ(text->Text, "Round draw");
    }
}

// Of all 256 type bytes, the factory builds events for exactly 7. 117 is among them even though
// ReadTempEntity throws for that type.
TEST(TempEntityFactory, KnowsSevenTypes) {
    int known = 0;
    for (int type = 0; type < 256; ++type)
        if (CreateTempEntityEvent(static_cast<uint8_t>(type)))
            ++known;
    EXPECT_EQ(known, 7);
    EXPECT_NE(dynamic_cast<THLDemoTempEntityEvent_WORLDDECALHIGH*>(CreateTempEntityEvent(117).get()), nullptr);
}

} // namespace
