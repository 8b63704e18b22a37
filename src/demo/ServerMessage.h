#pragma once
// The base of every decoded network message. A game-data frame owns the
// messages of its block; the decoders that fill them live above this layer.

#include "demo/FieldVisitor.h"
#include "demo/MessageName.h"
#include "demo/RecordHeap.h"
#include "demo/RecordList.h"
#include "demo/Stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvalin {

class THLDemoServerMessage {
public:
    // Offset and Id sit in the name's padding, and a message's first field
    // after them (a time, a byte): a recording makes millions of messages.
    [[no_unique_address]] TMessageName Name;
    uint32_t Offset = 0; // absolute file offset of the id byte
    uint8_t Id = 0;

    THLDemoServerMessage() = default;
    // Every concrete message is made from the provisional one the loop read.
    THLDemoServerMessage(const THLDemoServerMessage&) = default;
    THLDemoServerMessage(THLDemoServerMessage&&) = default;
    THLDemoServerMessage& operator=(const THLDemoServerMessage&) = default;
    THLDemoServerMessage& operator=(THLDemoServerMessage&&) = default;
    virtual ~THLDemoServerMessage() = default;
    // Messages live as long as their frame: cut from the record heap.
    static void* operator new(size_t size) { return AllocateRecord(size); }
    static void operator delete(void* message, size_t size) noexcept { ReleaseRecord(message, size); }

    // Decodes the body from a stream that stands right after the id byte.
    virtual void ReadFromStream(TStream& /*stream*/) {}
    // "engine", "unknown" (the provisional message that ended a block) or "game".
    virtual const char* Kind() const { return "unknown"; }
    // The name as it is shown: Name, and for a message that ended its block
    // unclaimed the note with its offset.
    virtual std::string ShownName() const { return std::string(Name.View()); }
    // Lists the fields of the class (not Name, Offset, Id).
    virtual void VisitFields(TFieldVisitor& /*visitor*/) const {}
};

// The messages of one block, in the record heap with the frame that owns them.
using TMessageList = TRecordList<std::unique_ptr<THLDemoServerMessage>>;

} // namespace orvalin
