// The block loop: splitting, naming, dispatch, the user-message lookup, the
// events with their stop tests, and the ways a block ends.
#include "demo/DemoError.h"
#include "demo/DemoFile.h"
#include "demo/DemoReader.h"
#include "demobuilder/DemoBuilder.h"
#include "messages/MessageNames.h"
#include "messages/plain/EngineMessages.h"
#include "messages/plain/PlainMessageLoop.h"
#include "messages/plain/TempEntities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvalin;
using orvalin::demobuilder::TBytes;

namespace {

// A user message as a test decoder makes it: a body of MsgSize bytes, or with
// MsgSize 255 a length-prefixed text moved over like the game's text messages.
class TTestUserMessage : public THLDemoServerMessage {
public:
    explicit TTestUserMessage(const THLDemoServerMessage& provisional) : THLDemoServerMessage(provisional) {}
    // Bytes the body takes, copied from the descriptor's MsgSize; 255 switches ReadFromStream to
    // the length-prefixed text form.
    uint8_t Size = 0;
    std::string ProvisionalName;
    std::string GameDir;
    const char* Kind() const override { return "game"; }
    // With any other Size, the body is skipped as Size bytes. With 255, it reads a length byte,
    // one more byte and a terminated string, then seeks relative to where the string ended.
    void ReadFromStream(TStream& stream) override {
        if (Size != 255) {
            stream.Seek(Size, TSeekOrigin::Current);
            return;
        }
        const uint8_t length = THLDemoReader::ReadByte(stream);
        THLDemoReader::ReadByte(stream);
        const std::string text = THLDemoReader::ReadString(stream);
        // The offset is length minus (text size + 2), so it can be negative. Example: bytes
        // 70,1,1,'a','b',0 leave the stream at 6 after "ab", and 1 - 4 = -3 moves it back to 3.
        // The loop-guard tests rely on such backward moves.
        stream.Seek(int32_t(length) - int32_t(text.size() + 2), TSeekOrigin::Current);
    }
};

// Factory handed to ReadMessages for ids with a descriptor. It keeps the name the loop gave the
// provisional message, so tests can check the table text, and it takes its real name and size from
// the descriptor.
std::unique_ptr<THLDemoServerMessage> TestFactory(const THLDemoServerMessage_39& descriptor,
                                                  const THLDemoServerMessage& provisional,
                                                  const std::string& gameDir) {
    auto message = std::make_unique<TTestUserMessage>(provisional);
    message->ProvisionalName = provisional.Name;
    message->Name = descriptor.MsgName;
    message->Size = descriptor.MsgSize;
    message->GameDir = gameDir;
    return message;
}

// A newusermsg (id 39): the user id, its body size and the name in a 16-byte field.
TBytes NewUserMsg(uint8_t id, uint8_t size, std::string_view name) {
    return TBytes().U8(39).U8(id).U8(size).Chars(name, 16);
}

TBytes ServerInfo() {
    // A serverinfo (id 11) body laid out for protocol 48, naming the game dir "cstrike".
    return TBytes().U8(11).U32(48).U32(1).U32(2).Fill(16).U8(32).U8(1).U8(0).String("cstrike")
        .String("host").String("maps/de_dust2.bsp").String("").U8(0);
}

// An updateuserinfo (id 13) for the given slot, with an info string and 16 trailing bytes.
TBytes UserInfo(uint8_t slot) { return TBytes().U8(13).U8(slot).U32(5).String("\\name\\A").Fill(16); }

class MessageBlock : public ::testing::Test {
protected:
    MessageBlock() : Demo(TReadMode::Inline), Thread(&Demo, nullptr, TReadMode::Inline) {
        Thread.FrameTime = 2.5f;
        // The messages of protocol 48 (older protocols have other tables).
        Demo.Header.NetProtocol = 48;
        const char gameDir[] = "cstrike";
        // sizeof includes the terminating null, so the header's game dir ends right after
        // "cstrike".
        std::copy(gameDir, gameDir + sizeof gameDir, Demo.Header.GameDir.begin());
        Demo.OnServerInfo = [this](THLDemoServerMessage& m, bool& stop) { Log("info", m, stop); };
        Demo.OnUpdateUserInfo = [this](THLDemoServerMessage& m, bool& stop) { Log("user", m, stop); };
        Demo.OnServerMessage = [this](THLDemoServerMessage& m, bool& stop) { Log("msg", m, stop); };
        Demo.OnGameMessage = [this](THLDemoServerMessage& m, float time, bool& stop) {
            Log("game@" + std::to_string(time).substr(0, 3), m, stop);
        };
    }

    void Log(const std::string& event, THLDemoServerMessage& message, bool& stop) {
        // Each hook must see the message it is given as the active thread's CurrentMessage. Read
        // sets Active before reading, so a thread passed to Read is the one checked.
        EXPECT_EQ(Active->CurrentMessage, &message);
        Events.push_back(event + ":" + message.Name);
        // Setting stop in the hook named by StopAt lets tests end a block from any event.
        if (event == StopAt)
            stop = true;
    }

    // Each block in a frame of its own: earlier frames own the descriptors.
    void Read(const TBytes& block, THLDemoFileReadThread* thread = nullptr) {
        Active = thread ? thread : &Thread;
        Frames.push_back(std::make_unique<THLDemoMacroServerMessage>());
        // Offsets are BlockOffset plus the position in the block, so the first byte is 4000, shown
        // as 0xfa0 in unknown-message names.
        Frames.back()->BlockOffset = 4000;
        TMemoryStream stream(block.Bytes());
        ReadMessages(*Frames.back(), stream, *Active, TestFactory);
        // Recorded so tests can see where the loop left the stream, including before the block's
        // start.
        EndPosition = stream.Position();
    }
    THLDemoMacroServerMessage& Last() { return *Frames.back(); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& message : Frames.back()->Messages)
            names.push_back(message->ShownName());
        return names;
    }

    THLDemoFile Demo;
    THLDemoFileReadThread Thread;
    THLDemoFileReadThread* Active = &Thread;
    std::vector<std::unique_ptr<THLDemoMacroServerMessage>> Frames;
    std::vector<std::string> Events;
    std::string StopAt;
    int64_t EndPosition = 0;
};

using TNames = std::vector<std::string>;

TEST_F(MessageBlock, EmptyBlockGivesAnEmptyListAndNoEvents) {
    Read(TBytes());
    EXPECT_TRUE(Last().Messages.empty());
    EXPECT_TRUE(Events.empty());
}

TEST_F(MessageBlock, NopAndCdtrackConsumeOnlyTheirId) {
    // Each of these ids takes one byte, so the third message sits at 4002.
    Read(TBytes{1, 32, 1});
    EXPECT_EQ(Names(), (TNames{"nop", "cdtrack", "nop"}));
    EXPECT_EQ(Events, (TNames{"msg:nop", "msg:cdtrack", "msg:nop"}));
    EXPECT_NE(dynamic_cast<THLDemoServerMessage_1*>(Last().Messages[0].get()), nullptr);
    EXPECT_EQ(Last().Messages[0]->Offset, 4000u);
    EXPECT_EQ(Last().Messages[2]->Offset, 4002u);
}

TEST_F(MessageBlock, UnclaimedIdsEndTheBlockWithANote) {
    struct TCase {
        uint8_t Id;
        std::string Name;
    };
    // The unknown name begins with the server-message table's text for the id: "bad" for 0, empty
    // for 3 and 60, "n/a" for 200.
    for (const TCase& c : {TCase{0, "bad - unknown message at 0xfa1"}, TCase{3, " - unknown message at 0xfa1"},
                           TCase{60, " - unknown message at 0xfa1"}, TCase{200, "n/a - unknown message at 0xfa1"}}) {
        Events.clear();
        Read(TBytes().U8(1).U8(c.Id).U8(1).U8(1));
        EXPECT_EQ(Names(), (TNames{"nop", c.Name}));
        EXPECT_STREQ(Last().Messages[1]->Kind(), "unknown");
        EXPECT_EQ(Last().Messages[1]->Offset, 4001u);
        // Nearly every block of some recordings ends so: the name stays the table's text.
        EXPECT_EQ(Last().Messages[1]->Name.View().data(), ServerMessageNameView(c.Id).data());
        EXPECT_EQ(Events, (TNames{"msg:nop"}));
        EXPECT_EQ(EndPosition, 2); // the bytes after the id are never read
    }
}

TEST_F(MessageBlock, ServerInfoAndUserInfoRaiseTheirEventsFirst) {
    // For both messages the specific hook fires before the general server-message hook.
    Read(TBytes().Append(ServerInfo()).Append(UserInfo(3)).U8(1));
    EXPECT_EQ(Events, (TNames{"info:serverinfo", "msg:serverinfo", "user:updateuserinfo",
                              "msg:updateuserinfo", "msg:nop"}));
}

TEST_F(MessageBlock, StopInServerInfoOrUserInfoEndsTheBlockWithoutServerMessage) {
    for (const char* stopAt : {"info", "user"}) {
        Events.clear();
        // A fresh thread for each case, since a stop leaves the thread terminated, as the last
        // check shows.
        THLDemoFileReadThread thread(&Demo, nullptr, TReadMode::Inline);
        StopAt = stopAt;
        Read(TBytes().Append(stopAt == std::string("info") ? ServerInfo() : UserInfo(1)).U8(1), &thread);
        ASSERT_EQ(Last().Messages.size(), 1u) << stopAt;
        EXPECT_EQ(Events.size(), 1u) << stopAt;
        EXPECT_TRUE(thread.IsTerminated());
    }
}

TEST_F(MessageBlock, NewUserMsgAnnouncesUserMessagesForTheRestOfTheReading) {
    // a user message before its announcement ends the block
    Read(TBytes().U8(70).U8(1));
    EXPECT_EQ(Names(), (TNames{" - unknown message at 0xfa0"}));

    // Both descriptors for 70 are kept, but the first one (size 2) decides. It takes 9,9 so the
    // next byte is a nop; with size 1 the second 9 would have ended the block as unknown.
    Read(TBytes().Append(NewUserMsg(70, 2, "First")).Append(NewUserMsg(70, 1, "Second")).U8(70).U8(9).U8(9).U8(1));
    EXPECT_EQ(Thread.Descriptors().size(), 2u);
    EXPECT_EQ(Names(), (TNames{"newusermsg", "newusermsg", "First", "nop"}));

    // a later block: the first descriptor still decides
    Events.clear();
    Read(TBytes().U8(70).U8(9).U8(9).U8(1));
    EXPECT_EQ(Names(), (TNames{"First", "nop"}));
    // A game message raises the game event, with the frame time, before the server-message event.
    EXPECT_EQ(Events, (TNames{"game@2.5:First", "msg:First", "msg:nop"}));
    const auto& user = dynamic_cast<TTestUserMessage&>(*Last().Messages[0]);
    // The provisional name was the table's text for 70, which is empty, as in the unknown name
    // above.
    EXPECT_EQ(user.ProvisionalName, "");
    EXPECT_EQ(user.GameDir, "cstrike");
    EXPECT_EQ(user.Offset, 4000u);
    EXPECT_EQ(user.Id, 70);
}

TEST_F(MessageBlock, UserMessageIdsAboveOneHundredStartAsNA) {
    // Ids above 100 get "n/a" as their provisional name, as id 200 did among the unknown ids.
    Read(TBytes().Append(NewUserMsg(120, 0, "High")).U8(120));
    ASSERT_EQ(Last().Messages.size(), 2u);
    EXPECT_EQ(dynamic_cast<TTestUserMessage&>(*Last().Messages[1]).ProvisionalName, "n/a");
    EXPECT_EQ(Last().Messages[1]->Name, "High");
}

TEST_F(MessageBlock, DescriptorForAnEngineIdHasNoEffect) {
    // Id 11 is still decoded as serverinfo; the descriptor registered for it is not used.
    Read(TBytes().Append(NewUserMsg(11, 0, "Fake")).Append(ServerInfo()));
    ASSERT_EQ(Last().Messages.size(), 2u);
    EXPECT_NE(dynamic_cast<THLDemoServerMessage_11*>(Last().Messages[1].get()), nullptr);
    EXPECT_EQ(Last().Messages[1]->Name, "serverinfo");
}

TEST_F(MessageBlock, StopInGameMessageStillRaisesServerMessage) {
    StopAt = "game@2.5";
    // The stop at the game event still lets "msg:Say" fire, but the trailing nop is never read.
    Read(TBytes().Append(NewUserMsg(70, 0, "Say")).U8(70).U8(1));
    EXPECT_EQ(Names(), (TNames{"newusermsg", "Say"}));
    EXPECT_EQ(Events, (TNames{"msg:newusermsg", "game@2.5:Say", "msg:Say"}));
}

TEST_F(MessageBlock, StopSetBeforeTheCall) {
    // the first message is still read and reported
    Thread.Terminate();
    // Terminated before the call: one message is read and reported, then the block ends before the
    // second nop.
    Read(TBytes{1, 1});
    EXPECT_EQ(Names(), (TNames{"nop"}));
    EXPECT_EQ(Events, (TNames{"msg:nop"}));

    // a stop seen at the descriptor lookup makes a user message unknown
    THLDemoServerMessage_39 descriptor;
    descriptor.MsgId = 70;
    descriptor.MsgName = "Say";
    // Registered straight on the thread, which is still terminated from above.
    Thread.AddDescriptor(&descriptor, descriptor.MsgId);
    Events.clear();
    Read(TBytes{70, 1});
    EXPECT_EQ(Names(), (TNames{" - unknown message at 0xfa0"}));
    EXPECT_TRUE(Events.empty());
}

TEST_F(MessageBlock, TempEntityTypesInABlock) {
    // Temp entity type 200 takes no event object and the following byte reads as a nop.
    Read(TBytes{23, 200, 1});
    EXPECT_EQ(Names(), (TNames{"temp_entity", "nop"}));
    EXPECT_EQ(dynamic_cast<THLDemoServerMessage_23&>(*Last().Messages[0]).Event, nullptr);

    for (uint8_t type : {5, 117}) {
        Events.clear();
        try {
            // Types 5 and 117 throw EDemoReadError out of ReadMessages; the nop read before them
            // stays in the list and was reported.
            Read(TBytes().U8(1).U8(23).U8(type).Fill(30, 0).U8(1));
            ADD_FAILURE() << "no error for type " << int(type);
        } catch (const EDemoReadError& error) {
            EXPECT_EQ(error.what(), "Unhandled entity_event: " + std::to_string(type));
        }
        EXPECT_EQ(Names(), (TNames{"nop"})); // the failing message is not in the list
        EXPECT_EQ(Events, (TNames{"msg:nop"}));
    }
}

TEST_F(MessageBlock, LoopGuardEndsABlockThatWouldReReadItself) {
    // Registers 70 with size 255 so its body uses the seeking text form.
    Read(TBytes().Append(NewUserMsg(70, 255, "HudText")));
    // id, a 0 length byte: the text body moves back onto the message's own id
    Read(TBytes{70, 0});
    EXPECT_EQ(Names(), (TNames{"HudText"}));
    EXPECT_EQ(Events.back(), "msg:HudText");

    // back onto an earlier message of the block
    Read(TBytes{1, 70});
    EXPECT_EQ(Names(), (TNames{"nop", "HudText"}));

    // back before the block's first byte
    Read(TBytes{70});
    EXPECT_EQ(Names(), (TNames{"HudText"}));
    // Negative: the guard stops the block, but the stream is left wherever the seek put it.
    EXPECT_LT(EndPosition, 0);
}

TEST_F(MessageBlock, LoopGuardHoldsInLongBlocks) {
    Read(TBytes().Append(NewUserMsg(70, 255, "HudText")));
    // past the first 2048 bytes, where the marks move to the heap
    Read(TBytes().Fill(3000, 1).U8(70).U8(0));
    ASSERT_EQ(Names().size(), 3001u);
    EXPECT_EQ(Names().back(), "HudText");
}

TEST_F(MessageBlock, OtherBackwardMovesGoOnAsTheArithmeticSays) {
    Read(TBytes().Append(NewUserMsg(70, 255, "HudText")));
    // length 1 after the text "ab": the next message starts at 'a' (0x61)
    Read(TBytes{70, 1, 1, 'a', 'b', 0});
    EXPECT_EQ(Names(), (TNames{"HudText", " - unknown message at 0xfa3"}));
}

TEST_F(MessageBlock, GarbageNeverHangs) {
    Read(TBytes().Append(NewUserMsg(70, 255, "HudText")).Append(NewUserMsg(71, 255, "X")));
    uint32_t seed = 12345;
    // 2000 random blocks of 1 to 64 bytes against two text-form user messages; reaching the end
    // shows none looped forever.
    for (int round = 0; round < 2000; ++round) {
        TBytes block;
        const int size = 1 + round % 64;
        for (int i = 0; i < size; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Takes bits 16 to 23 of the linear congruential state, since its low bits repeat with
            // short periods.
            const uint8_t pick = uint8_t(seed >> 16);
            // mostly ids that are read: nop, the two user messages, small bodies
            const uint8_t bytes[] = {1, 70, 71, 0, 2, 255, 32, 24, 23, 200};
            // One pick in three is a raw byte value; the others come from the list.
            block.U8(pick % 3 == 0 ? pick : bytes[pick % 10]);
        }
        Events.clear();
        try {
            Read(block);
        } catch (const EDemoReadError&) {
        }
        // The list can hold at most one message more than the block has bytes, so a block that
        // kept re-reading itself would fail here.
        EXPECT_LE(Last().Messages.size(), size_t(size) + 1);
    }
}

} // namespace
