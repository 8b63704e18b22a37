/*
 * Builds the dispatch tables that turn a server message id into a factory, a body decoding and a
 * step for the block loop. The 22-row current table is searched through a 256-entry index that
 * maps an id to its row, so a lookup costs one array read. The set-aware overload hands the
 * protocol 43 overlay and the early-release table to FindMessageSetRow and gives it the plain
 * lookup as a callback for the current table. Ids without a row come back as nullptr, and the
 * caller treats them as user-message candidates.
 */
#include "messages/plain/MessageDispatch.h"

#include "messages/early/EarlyMessages.h"
#include "messages/plain/EngineMessages.h"
#include "messages/plain/TempEntities.h"

#include <span>

namespace orvalin {

namespace {
// Each instantiation gives a row a plain function pointer that builds the class from the
// provisional message. Id 32 reuses the factory of THLDemoServerMessage_30.
template <class Message>
std::unique_ptr<THLDemoServerMessage> Make(const THLDemoServerMessage& provisional) {
    return std::make_unique<Message>(provisional);
}

using B = TBodyDecoding;
using S = TDispatchStep;
} // namespace

// Each Id must appear only once. BuildIndex writes row + 1 at index[Id], so a repeated id would
// leave only its later row reachable. Row + 1 must also fit in uint8_t, so the table can hold at
// most 255 rows.
const std::array<TServerMessageClass, 22> kServerMessageClasses = {{
    {1, &Make<THLDemoServerMessage_1>, B::None, S::None},
    {2, &Make<THLDemoServerMessage_2>, B::ReadFromStream, S::None},
    {4, &Make<THLDemoServerMessage_4>, B::ReadFromStream, S::None},
    {7, &Make<THLDemoServerMessage_7>, B::ReadFromStream, S::None},
    {8, &Make<THLDemoServerMessage_8>, B::ReadFromStream, S::None},
    {9, &Make<THLDemoServerMessage_9>, B::ReadFromStream, S::None},
    {11, &Make<THLDemoServerMessage_11>, B::ReadFromStream, S::ServerInfo},
    {12, &Make<THLDemoServerMessage_12>, B::ReadFromStream, S::None},
    {13, &Make<THLDemoServerMessage_13>, B::ReadFromStream, S::UpdateUserInfo},
    {14, &Make<THLDemoServerMessage_14>, B::ReadFromStream, S::None},
    {23, &Make<THLDemoServerMessage_23>, B::TempEntity, S::None},
    {24, &Make<THLDemoServerMessage_24>, B::ReadFromStream, S::None},
    {29, &Make<THLDemoServerMessage_29>, B::ReadFromStream, S::None},
    {30, &Make<THLDemoServerMessage_30>, B::ReadFromStream, S::None},
    {32, &Make<THLDemoServerMessage_30>, B::ReadFromStream, S::None},
    {35, &Make<THLDemoServerMessage_35>, B::ReadFromStream, S::None},
    {37, &Make<THLDemoServerMessage_37>, B::ReadFromStream, S::None},
    {38, &Make<THLDemoServerMessage_38>, B::ReadFromStream, S::None},
    {39, &Make<THLDemoServerMessage_39>, B::ReadFromStream, S::Descriptor},
    {50, &Make<THLDemoServerMessage_50>, B::ReadFromStream, S::None},
    {51, &Make<THLDemoServerMessage_51>, B::ReadFromStream, S::None},
    {54, &Make<THLDemoServerMessage_54>, B::ReadFromStream, S::None},
}};

namespace {

// Protocol 43: rows that replace those of the current table.
constexpr TServerMessageClass kProtocol43Classes[] = {
    {13, &MakeUserInfoWithoutHash, B::ReadFromStream, S::UpdateUserInfo},
};

// Protocol 42 and below: the ids the first releases share with 48 and those
// whose bodies are known there. Deltadescription, weaponanim, addangle, hltv,
// director and sendextrainfo are not among them (id 50 has a 2-byte body there).
constexpr TServerMessageClass kEarlyServerMessageClasses[] = {
    {1, &Make<THLDemoServerMessage_1>, B::None, S::None},
    {2, &Make<THLDemoServerMessage_2>, B::ReadFromStream, S::None},
    {4, &Make<THLDemoServerMessage_4>, B::ReadFromStream, S::None},
    {5, &MakeEarlyLayout<5>, B::ReadFromStream, S::None, "setview"},
    {7, &Make<THLDemoServerMessage_7>, B::ReadFromStream, S::None},
    {8, &Make<THLDemoServerMessage_8>, B::ReadFromStream, S::None},
    {9, &Make<THLDemoServerMessage_9>, B::ReadFromStream, S::None},
    {10, &MakeEarlyLayout<10>, B::ReadFromStream, S::None, "setangle"},
    {11, &Make<THLDemoServerMessage_11>, B::ReadFromStream, S::ServerInfo},
    {12, &Make<THLDemoServerMessage_12>, B::ReadFromStream, S::None},
    {13, &MakeUserInfoWithoutHash, B::ReadFromStream, S::UpdateUserInfo},
    {23, &Make<THLDemoServerMessage_23>, B::TempEntity, S::None},
    {24, &Make<THLDemoServerMessage_24>, B::ReadFromStream, S::None},
    {25, &MakeEarlyLayout<25>, B::ReadFromStream, S::None, "signonnum"},
    {29, &Make<THLDemoServerMessage_29>, B::ReadFromStream, S::None},
    {30, &Make<THLDemoServerMessage_30>, B::ReadFromStream, S::None},
    // The track bytes are read here: the loading block goes on after them.
    {32, &MakeEarlyLayout<32>, B::ReadFromStream, S::None},
    {37, &Make<THLDemoServerMessage_37>, B::ReadFromStream, S::None},
    {39, &Make<THLDemoServerMessage_39>, B::ReadFromStream, S::Descriptor},
    {45, &Make<THLDemoEarlyResourceList>, B::ReadFromStream, S::None, "resourcelist"},
    {46, &MakeEarlyLayout<46>, B::ReadFromStream, S::None, "newmovevars"},
    {48, &MakeEarlyLayout<48>, B::ReadFromStream, S::None, "resourcerequest"},
};

// FindMessageSetRow picks the entry whose set matches; the bool differs between the two entries
// and is read only there.
constexpr TMessageSetTable<TServerMessageClass> kServerMessageTables[] = {
    {TMessageSet::Protocol43, kProtocol43Classes, true},
    {TMessageSet::Early, kEarlyServerMessageClasses, false},
};

// Row index + 1 per id, 0 for ids outside the table.
std::array<uint8_t, 256> BuildIndex() {
    // Value-initialised to zeros, so every id that no row writes reads 0, meaning no row.
    std::array<uint8_t, 256> index{};
    // For example, row 0 holds id 1, so index[1] = 1; the last row, 21, holds id 54, so index[54]
    // = 22.
    for (size_t row = 0; row < kServerMessageClasses.size(); ++row)
        index[kServerMessageClasses[row].Id] = static_cast<uint8_t>(row + 1);
    return index;
}
} // namespace

const TServerMessageClass* FindServerMessageClass(uint8_t id) {
    // A function-local static is built once, on the first call, and C++ makes that initialisation
    // thread-safe.
    static const std::array<uint8_t, 256> index = BuildIndex();
    // The id is a uint8_t, so it always lies inside the 256 entries.
    const uint8_t row = index[id];
    // Id 3 reads 0 and gives nullptr. Id 11 reads 7 and gives row 6, which is serverinfo.
    return row == 0 ? nullptr : &kServerMessageClasses[row - 1];
}

const TServerMessageClass* FindServerMessageClass(uint8_t id, TMessageSet set) {
    // The lambda lets FindMessageSetRow fall through to the current table for ids that the set's
    // own rows do not decide.
    return FindMessageSetRow(kServerMessageTables, id, set,
                             [](uint8_t current) { return FindServerMessageClass(current); });
}

} // namespace orvalin
