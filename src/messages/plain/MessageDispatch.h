#pragma once
// The constant dispatch table: which engine class an id makes, how its body is
// decoded and what the block loop does after appending it. Ids not in the
// table are user-message candidates. The first releases have a table of their
// own; protocol 43 replaces a row of the current one.

#include "demo/ServerMessage.h"
#include "messages/DispatchStep.h"
#include "messages/MessageSet.h"

#include <array>
#include <cstdint>
#include <memory>

namespace orvalin {

enum class TBodyDecoding {
    None,           // the body is not read (nop)
    ReadFromStream, // the class's ReadFromStream
    TempEntity,     // THLDemoServerMessage_23::ReadTempEntity
};

struct TServerMessageClass {
    uint8_t Id;
    // Makes the class from the provisional message (Name, Offset, Id taken over).
    std::unique_ptr<THLDemoServerMessage> (*Create)(const THLDemoServerMessage& provisional);
    TBodyDecoding Body;
    TDispatchStep Step;
    // The message's name where the name table has none for the id.
    const char* Name = nullptr;
};

extern const std::array<TServerMessageClass, 22> kServerMessageClasses;

// The table's row for the id, or nullptr for a user-message candidate.
const TServerMessageClass* FindServerMessageClass(uint8_t id);
// The same in the table of a protocol's message set.
const TServerMessageClass* FindServerMessageClass(uint8_t id, TMessageSet set);

} // namespace orvalin
