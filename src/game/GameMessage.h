#pragma once
// User messages of the game modification: the base THLGameMessage, which is
// also the generic decoder that only skips its body, and the choice of the
// decoding class by name and game directory.

#include "demo/FieldVisitor.h"
#include "demo/ServerMessage.h"
#include "demo/Stream.h"
#include "messages/plain/EngineMessages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace orvalin {

class THLGameMessage : public THLDemoServerMessage {
public:
    std::string MsgName;   // the announced name (equal to Name)
    uint8_t MsgSize = 0;   // announced body size; 255: a length byte precedes the body
    uint8_t MsgLength = 0; // the length byte where there is one; see ReadBody for the rest

    THLGameMessage() = default;
    // Takes over Name, Offset and Id of the provisional message.
    explicit THLGameMessage(const THLDemoServerMessage& provisional)
        : THLDemoServerMessage(provisional) {}

    // The framing of every user message, by its descriptor: with MsgSize 255
    // a length byte (into MsgLength) and exactly that many bytes, else exactly
    // MsgSize bytes. The decoder reads its fields inside that body (ReadBody),
    // and the stream then stands at the body's end, whatever it read; a body
    // that the stream ends inside ends there.
    void ReadFromStream(TStream& stream) final;
    // Reads the fields from the body alone; a body shorter than the fields
    // reads zeros for the rest. The generic class reads nothing and, for a
    // fixed size, notes MsgSize as MsgLength.
    virtual void ReadBody(TStream& body);
    const char* Kind() const override { return "game"; }
    // The decoder unit that made the object: "cstrike", "valve" or "generic".
    virtual const char* Decoder() const { return "generic"; }
    // msgName, msgSize, msgLength, decoder, then the class's own fields.
    void VisitFields(TFieldVisitor& visitor) const override;
};

// One row of a decoder table: a user message name (compared exactly) and the
// class that decodes it.
struct THLGameMessageDesc {
    const char* Name;
    std::unique_ptr<THLGameMessage> (*MsgClass)();
};

// Makes the decoder of a user message: the Counter-Strike table (only for the
// game directory "cstrike", exactly), then the base game's table, else a
// generic object. Name and MsgName become the descriptor's MsgName, MsgSize
// its MsgSize; Offset and Id come from the provisional message.
std::unique_ptr<THLGameMessage> CreateGameMessage(const THLDemoServerMessage_39& descriptor,
                                                  const THLDemoServerMessage& provisional,
                                                  std::string_view gameDir);

} // namespace orvalin
