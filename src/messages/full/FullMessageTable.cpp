/*
 * Maps each engine message id to how full decoding builds and reads it. A row gives the id, an
 * optional name, a factory that turns the provisional message into the concrete class, a reader
 * that decodes the body from a TFullReadContext, and the dispatch step to report. The current
 * table is indexed directly by id, with a compile-time check that row n holds id n + 1. Protocol
 * 43 and protocols 42 and below have tables of their own, chosen through FindMessageSetRow. The
 * readers either call a class's ReadFull, reuse its plain ReadFromStream, or also update the
 * shared decoding state.
 */
#include "messages/full/FullMessageTable.h"

#include "messages/early/EarlyMessages.h"
#include "messages/plain/EngineMessages.h"
#include "messages/full/FullBitMessages.h"
#include "messages/full/FullByteMessages.h"
#include "messages/full/FullDeltaMessages.h"
#include "messages/full/FullTempEntities.h"

#include <array>
#include <span>

namespace orvalin {

namespace {

// Builds the concrete class from the provisional message, which carries the id and name the loop
// works with.
template <class Message>
std::unique_ptr<THLDemoServerMessage> Make(const THLDemoServerMessage& provisional) {
    return std::make_unique<Message>(provisional);
}

// The template argument fixes the layout at compile time, so the id of a row and the one in its
// MakeLayout must match. In the current table every MakeLayout row pairs with
// Full<THLDemoFullLayoutMessage>.
template <uint8_t Id>
std::unique_ptr<THLDemoServerMessage> MakeLayout(const THLDemoServerMessage& provisional) {
    return std::make_unique<THLDemoFullLayoutMessage>(provisional, FullMessageLayout(Id));
}

// A class of full decoding.
template <class Message> void Full(THLDemoServerMessage& message, TFullReadContext& context) {
    // The static_cast holds only because the same row's factory made a Message. A row pairing
    // Make<A> with Full<B> would read into the wrong type.
    static_cast<Message&>(message).ReadFull(context);
}

// A class whose plain decoder reads the whole body.
void Plain(THLDemoServerMessage& message, TFullReadContext& context) {
    // Reads with the plain decoder from the block's stream. The loop still checks afterwards
    // whether the read asked for bytes past the block.
    message.ReadFromStream(context.Stream);
}

// Used for id 1 in both the current and early tables: nothing is read, so the stream stays right
// after the id byte.
void NoBody(THLDemoServerMessage& /*message*/, TFullReadContext& /*context*/) {}

// Copies the decoded time into the shared state, so that state holds the time of the last time
// message read in this or any earlier block.
void Time(THLDemoServerMessage& message, TFullReadContext& context) {
    auto& time = static_cast<THLDemoServerMessage_7&>(message);
    time.ReadFromStream(context.Stream);
    context.State.Time = time.Time;
}

// StartServer receives the protocol and player count this message carries. The row's ServerInfo
// step is reported once the body is decoded.
void ServerInfo(THLDemoServerMessage& message, TFullReadContext& context) {
    auto& info = static_cast<THLDemoServerMessage_11&>(message);
    info.ReadFromStream(context.Stream);
    context.State.StartServer(info.Protocol, info.MaxPlayers);
}

// A resource list slice whose entries run past the block cannot be placed.
void EarlyResourceList(THLDemoServerMessage& message, TFullReadContext& context) {
    // A list whose slice did not come complete marks the whole message as unplaceable, which ends
    // the block as CannotPlace does.
    auto& list = static_cast<THLDemoEarlyResourceList&>(message);
    list.ReadFromStream(context.Stream);
    if (!list.Complete())
        context.CannotPlace = true;
}

using S = TDispatchStep;

// Columns are id, name, factory, reader and step. A nullptr name keeps whatever name the
// provisional message has. In this table only ids 11, 13 and 39 report a step other than None.
constexpr TFullMessageClass kFullMessageClasses[] = {
    {1, nullptr, &Make<THLDemoServerMessage_1>, &NoBody, S::None},
    {2, nullptr, &MakeLayout<2>, &Full<THLDemoFullLayoutMessage>, S::None},
    {3, "event", &Make<THLDemoServerMessage_3>, &Full<THLDemoServerMessage_3>, S::None},
    {4, nullptr, &Make<THLDemoServerMessage_4>, &Plain, S::None},
    {5, "setview", &MakeLayout<5>, &Full<THLDemoFullLayoutMessage>, S::None},
    {6, "sound", &Make<THLDemoServerMessage_6>, &Full<THLDemoServerMessage_6>, S::None},
    {7, nullptr, &Make<THLDemoServerMessage_7>, &Time, S::None},
    {8, nullptr, &Make<THLDemoServerMessage_8>, &Plain, S::None},
    {9, nullptr, &Make<THLDemoServerMessage_9>, &Plain, S::None},
    {10, "setangle", &MakeLayout<10>, &Full<THLDemoFullLayoutMessage>, S::None},
    {11, nullptr, &Make<THLDemoServerMessage_11>, &ServerInfo, S::ServerInfo},
    {12, nullptr, &Make<THLDemoServerMessage_12>, &Plain, S::None},
    {13, nullptr, &Make<THLDemoServerMessage_13>, &Plain, S::UpdateUserInfo},
    {14, nullptr, &Make<THLDemoFullDeltaDescription>, &Full<THLDemoFullDeltaDescription>, S::None},
    {15, "clientdata", &Make<THLDemoServerMessage_15>, &Full<THLDemoServerMessage_15>, S::None},
    {16, "stopsound", &MakeLayout<16>, &Full<THLDemoFullLayoutMessage>, S::None},
    {17, "pings", &Make<THLDemoServerMessage_17>, &Full<THLDemoServerMessage_17>, S::None},
    {18, "particle", &MakeLayout<18>, &Full<THLDemoFullLayoutMessage>, S::None},
    {19, "damage", &MakeLayout<19>, &Full<THLDemoFullLayoutMessage>, S::None},
    {20, "spawnstatic", &Make<THLDemoServerMessage_20>, &Full<THLDemoServerMessage_20>, S::None},
    {21, "event_reliable", &Make<THLDemoServerMessage_21>, &Full<THLDemoServerMessage_21>, S::None},
    {22, "spawnbaseline", &Make<THLDemoServerMessage_22>, &Full<THLDemoServerMessage_22>, S::None},
    {23, nullptr, &Make<THLDemoFullTempEntity>, &Full<THLDemoFullTempEntity>, S::None},
    {24, nullptr, &Make<THLDemoServerMessage_24>, &Plain, S::None},
    {25, "signonnum", &MakeLayout<25>, &Full<THLDemoFullLayoutMessage>, S::None},
    {26, "centerprint", &MakeLayout<26>, &Full<THLDemoFullLayoutMessage>, S::None},
    {27, "killedmonster", &MakeLayout<27>, &Full<THLDemoFullLayoutMessage>, S::None},
    {28, "foundsecret", &MakeLayout<28>, &Full<THLDemoFullLayoutMessage>, S::None},
    {29, nullptr, &Make<THLDemoServerMessage_29>, &Plain, S::None},
    {30, nullptr, &Make<THLDemoServerMessage_30>, &Plain, S::None},
    {31, "finale", &MakeLayout<31>, &Full<THLDemoFullLayoutMessage>, S::None},
    {32, nullptr, &MakeLayout<32>, &Full<THLDemoFullLayoutMessage>, S::None},
    {33, "restore", &Make<THLDemoServerMessage_33>, &Full<THLDemoServerMessage_33>, S::None},
    {34, "cutscene", &MakeLayout<34>, &Full<THLDemoFullLayoutMessage>, S::None},
    {35, nullptr, &Make<THLDemoServerMessage_35>, &Plain, S::None},
    {36, "decalname", &MakeLayout<36>, &Full<THLDemoFullLayoutMessage>, S::None},
    {37, nullptr, &Make<THLDemoServerMessage_37>, &Plain, S::None},
    {38, nullptr, &MakeLayout<38>, &Full<THLDemoFullLayoutMessage>, S::None},
    {39, nullptr, &Make<THLDemoFullNewUserMsg>, &Full<THLDemoFullNewUserMsg>, S::Descriptor},
    {40, "packetentities", &Make<THLDemoServerMessage_40>, &Full<THLDemoServerMessage_40>, S::None},
    {41, "deltapacketentities", &Make<THLDemoServerMessage_41>, &Full<THLDemoServerMessage_41>,
     S::None},
    {42, "choke", &MakeLayout<42>, &Full<THLDemoFullLayoutMessage>, S::None},
    {43, "resourcelist", &Make<THLDemoServerMessage_43>, &Full<THLDemoServerMessage_43>, S::None},
    {44, "newmovevars", &MakeLayout<44>, &Full<THLDemoFullLayoutMessage>, S::None},
    {45, "resourcerequest", &MakeLayout<45>, &Full<THLDemoFullLayoutMessage>, S::None},
    {46, "customization", &Make<THLDemoServerMessage_46>, &Full<THLDemoServerMessage_46>, S::None},
    {47, "crosshairangle", &MakeLayout<47>, &Full<THLDemoFullLayoutMessage>, S::None},
    {48, "soundfade", &MakeLayout<48>, &Full<THLDemoFullLayoutMessage>, S::None},
    {49, "filetxferfailed", &MakeLayout<49>, &Full<THLDemoFullLayoutMessage>, S::None},
    {50, nullptr, &Make<THLDemoFullHltv>, &Full<THLDemoFullHltv>, S::None},
    {51, nullptr, &Make<THLDemoFullDirector>, &Full<THLDemoFullDirector>, S::None},
    {52, "voiceinit", &Make<THLDemoServerMessage_52>, &Full<THLDemoServerMessage_52>, S::None},
    {53, "voicedata", &Make<THLDemoServerMessage_53>, &Full<THLDemoServerMessage_53>, S::None},
    {54, nullptr, &Make<THLDemoServerMessage_54>, &Plain, S::None},
    {55, "timescale", &MakeLayout<55>, &Full<THLDemoFullLayoutMessage>, S::None},
    {56, "resourcelocation", &MakeLayout<56>, &Full<THLDemoFullLayoutMessage>, S::None},
    {57, "sendcvarvalue", &MakeLayout<57>, &Full<THLDemoFullLayoutMessage>, S::None},
    {58, "sendcvarvalue2", &MakeLayout<58>, &Full<THLDemoFullLayoutMessage>, S::None},
    {59, "exec", &Make<THLDemoServerMessage_59>, &Full<THLDemoServerMessage_59>, S::None},
};

// Protocol 43: rows that replace those of the current table.
constexpr TFullMessageClass kProtocol43Classes[] = {
    {13, nullptr, &MakeUserInfoWithoutHash, &Plain, S::UpdateUserInfo},
};

// Protocol 42 and below: the ids whose bodies are known there (see the plain
// dispatch table); entity and client updates of that time are not decoded.
constexpr TFullMessageClass kEarlyFullMessageClasses[] = {
    {1, nullptr, &Make<THLDemoServerMessage_1>, &NoBody, S::None},
    {2, nullptr, &Make<THLDemoServerMessage_2>, &Plain, S::None},
    {4, nullptr, &Make<THLDemoServerMessage_4>, &Plain, S::None},
    {5, "setview", &MakeEarlyLayout<5>, &Plain, S::None},
    {7, nullptr, &Make<THLDemoServerMessage_7>, &Time, S::None},
    {8, nullptr, &Make<THLDemoServerMessage_8>, &Plain, S::None},
    {9, nullptr, &Make<THLDemoServerMessage_9>, &Plain, S::None},
    {10, "setangle", &MakeEarlyLayout<10>, &Plain, S::None},
    {11, nullptr, &Make<THLDemoServerMessage_11>, &ServerInfo, S::ServerInfo},
    {12, nullptr, &Make<THLDemoServerMessage_12>, &Plain, S::None},
    {13, nullptr, &MakeUserInfoWithoutHash, &Plain, S::UpdateUserInfo},
    {23, nullptr, &Make<THLDemoFullTempEntity>, &Full<THLDemoFullTempEntity>, S::None},
    {24, nullptr, &Make<THLDemoServerMessage_24>, &Plain, S::None},
    {25, "signonnum", &MakeEarlyLayout<25>, &Plain, S::None},
    {29, nullptr, &Make<THLDemoServerMessage_29>, &Plain, S::None},
    {30, nullptr, &Make<THLDemoServerMessage_30>, &Plain, S::None},
    {32, nullptr, &MakeEarlyLayout<32>, &Plain, S::None},
    {37, nullptr, &Make<THLDemoServerMessage_37>, &Plain, S::None},
    {39, nullptr, &Make<THLDemoFullNewUserMsg>, &Full<THLDemoFullNewUserMsg>, S::Descriptor},
    {45, "resourcelist", &Make<THLDemoEarlyResourceList>, &EarlyResourceList, S::None},
    {46, "newmovevars", &MakeEarlyLayout<46>, &Plain, S::None},
    {48, "resourcerequest", &MakeEarlyLayout<48>, &Plain, S::None},
};

// The Protocol43 set replaces only the row for id 13. The Early set lists rows of its own whose
// ids do not follow the current numbering: resourcelist is 45 there and 43 here, and newmovevars
// is 46 there and 44 here.
constexpr TMessageSetTable<TFullMessageClass> kFullMessageTables[] = {
    {TMessageSet::Protocol43, kProtocol43Classes, true},
    {TMessageSet::Early, kEarlyFullMessageClasses, false},
};

// Checked at compile time over the current table only, since the early table is sparse. Inserting,
// dropping or reordering a row fails the build instead of silently shifting every lookup by id.
constexpr bool RowsInIdOrder() {
    uint8_t expected = 1;
    for (const TFullMessageClass& row : kFullMessageClasses)
        if (row.Id != expected++)
            return false;
    return true;
}
static_assert(RowsInIdOrder(), "row n must describe id n + 1");

} // namespace

// Direct indexing: id 3 gives row 2 (event), while id 0 and any id above the row count of 59 give
// nullptr.
const TFullMessageClass* FindFullMessageClass(uint8_t id) {
    constexpr size_t count = sizeof kFullMessageClasses / sizeof kFullMessageClasses[0];
    if (id == 0 || id > count)
        return nullptr;
    return &kFullMessageClasses[id - 1];
}

// Hands FindMessageSetRow the set tables and a lambda that gives the current table's row for an
// id, so each set is resolved against the current rows.
const TFullMessageClass* FindFullMessageClass(uint8_t id, TMessageSet set) {
    return FindMessageSetRow(kFullMessageTables, id, set,
                             [](uint8_t current) { return FindFullMessageClass(current); });
}

} // namespace orvalin
