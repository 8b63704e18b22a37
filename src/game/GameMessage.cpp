#include "game/GameMessage.h"

#include "demo/DemoReader.h"
#include "game/CstrikeMessages.h"
#include "game/ValveMessages.h"

namespace orvalin {

void SkipBytes(TStream& stream, int32_t amount) {
    stream.Seek(amount, TSeekOrigin::Current);
}

void THLGameMessage::ReadFromStream(TStream& stream) {
    constexpr uint8_t kVariableSize = 255;
    MsgLength = MsgSize == kVariableSize ? THLDemoReader::ReadByte(stream) : MsgSize;
    SkipBytes(stream, MsgLength);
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
    message->MsgName = descriptor.MsgName;
    message->MsgSize = descriptor.MsgSize;
    return message;
}

} // namespace orvalin
