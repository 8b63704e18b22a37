#pragma once
// The dispatch table of full decoding: a class and a decoder for every engine
// message id the game defines (1 to 59). Ids outside it go to the user-message
// lookup, as in the plain decoding.

#include "demo/ServerMessage.h"
#include "messages/full/FullMessage.h"
#include "messages/DispatchStep.h"
#include "messages/MessageSet.h"

#include <cstdint>
#include <memory>

namespace orvalin {

struct TFullMessageClass {
    uint8_t Id;
    // The engine's name of the id, used where the plain name table has none.
    const char* Name;
    // Makes the class from the provisional message (Name, Offset, Id taken over).
    std::unique_ptr<THLDemoServerMessage> (*Create)(const THLDemoServerMessage& provisional);
    // Decodes the body and notes what later messages depend on; sets
    // context.CannotPlace when the body cannot be placed.
    void (*Read)(THLDemoServerMessage& message, TFullReadContext& context);
    TDispatchStep Step;
};

// The row for an id, or nullptr for ids the game does not define as engine messages.
const TFullMessageClass* FindFullMessageClass(uint8_t id);
// The same in the table of a protocol's message set (protocol 43 replaces a
// row; the first releases have a table of their own).
const TFullMessageClass* FindFullMessageClass(uint8_t id, TMessageSet set);

} // namespace orvalin
