// The block loop of full decoding: blocks read to their end, the same events
// in the same order as the plain loop, and the unclaimed-id ending for what
// still cannot be placed.

#include "demo/DemoFile.h"
#include "demo/DemoReader.h"
#include "messages/full/FullDeltaMessages.h"
#include "messages/full/FullMessageLoop.h"

#include "FullDeltaWriter.h"
#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvalin {
namespace {

using demobuilder::TBits;
using demobuilder::TBytes;
using testsupport::WriteDeltaMask;
using TNames = std::vector<std::string>;

// A user message of the announced size.
class TSizedUserMessage : public THLDemoServerMessage {
public:
    // Size comes from the newusermsg descriptor, and ReadFromStream consumes exactly that many
    // bytes, so a user message spans its announced size.
    TSizedUserMessage(const THLDemoServerMessage& provisional, uint8_t size)
        : THLDemoServerMessage(provisional), Size(size) {}
    uint8_t Size;
    const char* Kind() const override { return "game"; }
    void ReadFromStream(TStream& stream) override {
        THLDemoReader::ReadFixedString(stream, Size);
    }
};

// Factory is the callback the loop uses for user message ids. It builds the message from the
// descriptor's size and name and ignores the game directory.
std::unique_ptr<THLDemoServerMessage> Factory(const THLDemoServerMessage_39& descriptor,
                                              const THLDemoServerMessage& provisional,
                                              const std::string& /*gameDir*/) {
    auto message = std::make_unique<TSizedUserMessage>(provisional, descriptor.MsgSize);
    message->Name = descriptor.MsgName;
    return message;
}

TBytes ServerInfo(uint8_t maxClients) {
    // maxClients is the byte after the 16 filled bytes. SignOnBlockKeepsWhatLaterBlocksNeed checks
    // that it reaches State.MaxClients.
    return TBytes().U8(11).U32(48).U32(1).U32(2).Fill(16).U8(maxClients).U8(0).U8(0)
        .String("cstrike").String("host").String("maps/de_dust2.bsp").String("").U8(0);
}

TBytes NewUserMsg(uint8_t id, uint8_t size, std::string_view name) {
    // Id 39, then the user message id, its size and a 16-byte name field.
    return TBytes().U8(39).U8(id).U8(size).Chars(name, 16);
}

// A clientdata that sends the one 8-bit field of the minimal client table.
TBytes ClientData(uint8_t value) {
    TBits bits;
    // A clear first bit means no delta sequence. The last clear bit ends the weapon list with no
    // entries.
    bits.Bit(false);
    WriteDeltaMask(bits, {0});
    bits.Bits(value, 8);
    bits.Bit(false);
    return TBytes().U8(15).Append(bits.Bytes());
}

class FullMessageLoop : public ::testing::Test {
protected:
    FullMessageLoop() : Demo(TReadMode::Inline), Thread(&Demo, nullptr, TReadMode::Inline) {
        Thread.FrameTime = 1.5f;
        // Each callback only logs "event:name", and may set stop when that string equals StopAt.
        Demo.OnServerInfo = [this](THLDemoServerMessage& m, bool& stop) { Log("info", m, stop); };
        Demo.OnUpdateUserInfo = [this](THLDemoServerMessage& m, bool& stop) { Log("user", m, stop); };
        Demo.OnServerMessage = [this](THLDemoServerMessage& m, bool& stop) { Log("msg", m, stop); };
        Demo.OnGameMessage = [this](THLDemoServerMessage& m, float, bool& stop) { Log("game", m, stop); };
    }

    void Log(const std::string& event, THLDemoServerMessage& message, bool& stop) {
        Events.push_back(event + ":" + message.Name);
        if (event + ":" + message.Name == StopAt)
            stop = true;
    }

    void Read(const TBytes& block) {
        // Every block gets its own frame, kept in Frames, so its messages stay readable after the
        // stream is gone.
        Frames.push_back(std::make_unique<THLDemoMacroServerMessage>());
        // The offset shows up in the names of unknown messages: 4000 is 0xfa0, so an id at
        // position 1 of the block is reported at 0xfa1.
        Frames.back()->BlockOffset = 4000;
        TMemoryStream stream(block.Bytes());
        ReadMessagesFull(*Frames.back(), stream, Thread, Factory, State);
        // EndPosition shows how far the loop read, so tests can demand that it reaches the block's
        // end.
        EndPosition = stream.Position();
    }

    TNames Names() const {
        TNames names;
        for (const auto& message : Frames.back()->Messages)
            names.push_back(message->ShownName());
        return names;
    }

    // The sign-on block of a server: serverinfo, descriptions, one user message.
    void SignOn() {
        // Sign-on announces user message 70 with a 2-byte body named "Two", and one client slot.
        Read(TBytes().Append(ServerInfo(1)).Append(testsupport::MinimalDescriptions())
                 .Append(NewUserMsg(70, 2, "Two")));
        // Clearing the events leaves each test only the events of its own block.
        Events.clear();
    }

    THLDemoFile Demo;
    THLDemoFileReadThread Thread;
    TFullDecodingState State;
    std::vector<std::unique_ptr<THLDemoMacroServerMessage>> Frames;
    TNames Events;
    std::string StopAt;
    int64_t EndPosition = 0;
};

TEST_F(FullMessageLoop, SignOnBlockKeepsWhatLaterBlocksNeed) {
    // Id 50 with a zero byte marks an HLTV recording, and the test expects it to set State.Hltv.
    Read(TBytes().U8(50).U8(0).Append(ServerInfo(1)).Append(testsupport::MinimalDescriptions())
             .Append(NewUserMsg(70, 2, "Two")));
    EXPECT_EQ(Names(), (TNames{"hltv", "serverinfo", "deltadescription", "deltadescription",
                               "deltadescription", "deltadescription", "deltadescription",
                               "deltadescription", "newusermsg"}));
    EXPECT_EQ(Events.front(), "msg:hltv");
    EXPECT_EQ(Events[1], "info:serverinfo");
    EXPECT_EQ(State.MaxClients, 1u);
    EXPECT_TRUE(State.Hltv);
    EXPECT_NE(State.Description("clientdata_t"), nullptr);
    // One descriptor, from the single newusermsg.
    EXPECT_EQ(Thread.Descriptors().size(), 1u);
}

TEST_F(FullMessageLoop, PlaybackBlockIsReadToItsEndWithTheUsualEvents) {
    SignOn();
    TBits entities;
    // The first two clear bits lead to a 6-bit step of 3 from 0, giving entity 3.
    entities.Bit(false).Bit(false).Bits(3, 6).Bit(false); // entity 3 changed, not custom
    WriteDeltaMask(entities, {0});
    entities.Bits(9, 8);
    entities.Bits(0, 16);
    // A time of 12.5, a clientdata, entities with count 1 and delta sequence 7, user message 70
    // with its 2 bytes, and a nop, all in one block.
    const TBytes block = TBytes().U8(7).F32(12.5f).Append(ClientData(42))
                             .U8(41).U16(1).U8(7).Append(entities.Bytes())
                             .U8(70).U8(1).U8(2)
                             .U8(1);
    Read(block);
    EXPECT_EQ(EndPosition, static_cast<int64_t>(block.Size()));
    EXPECT_EQ(Names(), (TNames{"time", "clientdata", "deltapacketentities", "Two", "nop"}));
    // The user message raises the game event before the general message event.
    EXPECT_EQ(Events, (TNames{"msg:time", "msg:clientdata", "msg:deltapacketentities", "game:Two",
                              "msg:Two", "msg:nop"}));
    EXPECT_FLOAT_EQ(State.Time, 12.5f);
    const auto& client = dynamic_cast<THLDemoServerMessage_15&>(*Frames.back()->Messages[1]);
    EXPECT_EQ(client.Body().ClientData.Find("value")->Int, 42);
    EXPECT_STREQ(client.Kind(), "engine");
}

TEST_F(FullMessageLoop, WhatCannotBePlacedEndsTheBlockAsAnUnclaimedId) {
    SignOn();
    struct TCase {
        const char* Label;
        TBytes Tail;
        std::string Name;
    };
    // After a nop, each tail holds something the loop cannot place. The message becomes an unknown
    // one named after its id's name, if any, and the offset 0xfa1 = 4000 + 1. Ids 60 and 71 have
    // no name, so the name begins with " - ". In the clientdata case, 0x12 read low first gives no
    // delta sequence, then one mask byte whose bit 0 sets field 0, and only 4 of that field's 8
    // bits remain.
    const TCase cases[] = {
        {"reserved id", TBytes().U8(60).U8(1), " - unknown message at 0xfa1"},
        {"bad", TBytes().U8(0).U8(1), "bad - unknown message at 0xfa1"},
        {"unannounced user message", TBytes().U8(71).U8(1), " - unknown message at 0xfa1"},
        {"undefined temporary entity", TBytes().U8(23).U8(40).Fill(20), "temp_entity - unknown message at 0xfa1"},
        {"delta past the block", TBytes().U8(15).U8(0x12).U8(0x00), "clientdata - unknown message at 0xfa1"},
        {"user message past the block", TBytes().U8(70).U8(1), "Two - unknown message at 0xfa1"},
    };
    for (const TCase& c : cases) {
        Events.clear();
        Read(TBytes().U8(1).Append(c.Tail));
        EXPECT_EQ(Names(), (TNames{"nop", c.Name})) << c.Label;
        EXPECT_STREQ(Frames.back()->Messages.back()->Kind(), "unknown") << c.Label;
        // Only the nop's event fires: the unplaceable message raises none.
        EXPECT_EQ(Events, (TNames{"msg:nop"})) << c.Label;
    }
}

TEST_F(FullMessageLoop, StopAfterAServerMessageEndsTheBlock) {
    SignOn();
    StopAt = "msg:time";
    // Stopping on the time event leaves the following nop unread and terminates the thread.
    Read(TBytes().U8(7).F32(1.0f).U8(1));
    EXPECT_EQ(Names(), (TNames{"time"}));
    EXPECT_TRUE(Thread.IsTerminated());
}

TEST_F(FullMessageLoop, StopInServerInfoEndsTheBlockWithoutServerMessage) {
    StopAt = "info:serverinfo";
    // No sign-on has happened here. Stopping in the serverinfo callback keeps the general message
    // event for it from firing.
    Read(TBytes().Append(ServerInfo(8)).U8(1));
    EXPECT_EQ(Names(), (TNames{"serverinfo"}));
    EXPECT_EQ(Events, (TNames{"info:serverinfo"}));
}

} // namespace
} // namespace orvalin
