/*
 * Reads user messages and builds their decoders. ReadFromStream frames the body by the announced
 * size, wraps just those bytes in a memory stream and calls the virtual ReadBody on it, so a
 * decoder only ever sees its own body. CreateGameMessage picks the class from the tables and then
 * stamps the descriptor's name and size on it, which ReadFromStream needs before it can frame
 * anything.
 */
#include "game/GameMessage.h"

#include "demo/DemoReader.h"
#include "game/CstrikeMessages.h"
#include "game/ValveMessages.h"

namespace orvalin {

namespace {
// Announced size that means a length byte comes before the body; it is also the largest possible
// length, so it sizes the copy buffer below.
constexpr uint8_t kVariableSize = 255;
} // namespace

void THLGameMessage::ReadFromStream(TStream& stream) {
    uint8_t length = MsgSize;
    // Example: MsgSize 255 and a length byte of 12 give a 12-byte body; MsgSize 8 reads no length
    // byte and takes 8 bytes.
    if (MsgSize == kVariableSize) {
        MsgLength = THLDemoReader::ReadByte(stream);
        length = MsgLength;
    }
    // The body where the stream holds it, else a copy; past the stream's end
    // only what exists is taken.
    uint8_t copy[kVariableSize];
    const uint8_t* bytes = stream.TakeInPlace(length);
    int64_t size = length;
    if (!bytes) {
        size = stream.Read(copy, length);
        bytes = copy;
    }
    TMemoryStream body;
    body.View(bytes, size);
    ReadBody(body);
}

void THLGameMessage::ReadBody(TStream& /*body*/) {
    if (MsgSize != kVariableSize)
        MsgLength = MsgSize;
}

void THLGameMessage::VisitFields(TFieldVisitor& visitor) const {
    visitor.Text("msgName", MsgName);
    visitor.UInt("msgSize", MsgSize);
    visitor.UInt("msgLength", MsgLength);
    visitor.Text("decoder", Decoder());
}

std::unique_ptr<THLGameMessage> CreateGameMessage(const THLDemoServerMessage_39& descriptor,
                                                  const THLDemoServerMessage& provisional,
                                                  std::string_view gameDir) {
    std::unique_ptr<THLGameMessage> message;
    if (gameDir == "cstrike")
        message = cstrike::CreateCstrikeMessage(descriptor.MsgName, provisional);
    if (!message)
        message = valve::CreateValveMessage(descriptor.MsgName, provisional);
    if (!message) {
        message = std::make_unique<THLGameMessage>(provisional);
        message->Name = descriptor.MsgName;
    }
    // Set after every branch because ReadFromStream reads MsgSize to frame the body.
    message->MsgName = descriptor.MsgName;
    message->MsgSize = descriptor.MsgSize;
    return message;
}

} // namespace orvalin
