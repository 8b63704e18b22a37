// Full decoding of garbage: random blocks, random descriptions and random
// bit parts must end every block without reading outside it.

#include "demo/DemoFile.h"
#include "messages/full/FullMessageLoop.h"

#include "FullDeltaWriter.h"
#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace orvalin {
namespace {

std::unique_ptr<THLDemoServerMessage> NoUserMessages(const THLDemoServerMessage_39&,
                                                     const THLDemoServerMessage&, const std::string&) {
    return nullptr;
}

std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t maxLength) {
    std::uniform_int_distribution<size_t> length(0, maxLength);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<uint8_t> bytes(length(random));
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(byte(random));
    return bytes;
}

TEST(FullGarbage, RandomBlocksEndCleanly) {
    std::mt19937 random(12);
    THLDemoFile demo(TReadMode::Inline);
    THLDemoFileReadThread thread(&demo, nullptr, TReadMode::Inline);
    TFullDecodingState state;
    std::uniform_int_distribution<int> id(1, 59);
    for (int round = 0; round < 20000; ++round) {
        // Every fourth block starts with a random description, so that random
        // tables (any type, any width) meet random deltas.
        std::vector<uint8_t> block;
        if (round % 4 == 0) {
            const char* names[] = {"entity_state_t", "entity_state_player_t", "custom_entity_state_t",
                                   "clientdata_t", "weapon_data_t", "event_t"};
            demobuilder::TBytes description;
            description.U8(14).String(names[round / 4 % 6]);
            description.Append(RandomBytes(random, 200));
            block = description.Data;
        }
        // A valid id first, so that most rounds reach a decoder.
        block.push_back(static_cast<uint8_t>(id(random)));
        const std::vector<uint8_t> tail = RandomBytes(random, 300);
        block.insert(block.end(), tail.begin(), tail.end());
        if (round % 1000 == 0)
            state = TFullDecodingState();
        state.Hltv = round % 7 == 0;
        THLDemoMacroServerMessage frame;
        TMemoryStream stream(block);
        ReadMessagesFull(frame, stream, thread, NoUserMessages, state);
        ASSERT_LE(stream.Position(), static_cast<int64_t>(block.size()));
        thread.ClearDescriptors(); // the frame that owns them goes now

    }
}

TEST(FullGarbage, DescriptionsWithExtremeFieldsStillDecode) {
    // Widths of 0 and above 32, unknown types, zero factors.
    const std::vector<uint8_t> message = testsupport::DeltaDescriptionMessage(
        "entity_state_t", {{"zero", DT_INTEGER, 0},
                           {"wide", DT_INTEGER | DT_SIGNED, 200},
                           {"unknownType", 0x400, 8},
                           {"noFactors", DT_FLOAT, 16, 0.0f, 0.0f},
                           {"wideAngle", DT_ANGLE, 40}});
    THLDemoFile demo(TReadMode::Inline);
    THLDemoFileReadThread thread(&demo, nullptr, TReadMode::Inline);
    TFullDecodingState state;
    demobuilder::TBits bits;
    bits.Bits(1, 11).Bits(1, 2); // entity 1, with no player slots an ordinary entity
    bits.Bits(1, 3).Bits(0x1F, 8);
    // zero: no bits; wide: sign and 31 bits; unknownType: no bits;
    // noFactors: 16 bits; wideAngle: 32 bits.
    bits.Bit(true).Bits(0x7FFFFFFF, 31).Bits(7, 16).Bits(0xABCDEF, 32);
    bits.Bits(0xFFFF, 16).Bits(0, 6);
    state.MaxClients = 0;
    demobuilder::TBytes block;
    block.Append(message).U8(22).Append(bits.Bytes());
    THLDemoMacroServerMessage frame;
    TMemoryStream stream(block.Data);
    ReadMessagesFull(frame, stream, thread, NoUserMessages, state);
    ASSERT_EQ(frame.Messages.size(), 2u);
    EXPECT_STREQ(frame.Messages[1]->Kind(), "engine");
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(block.Size()));
}

} // namespace
} // namespace orvalin
