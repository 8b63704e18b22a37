#include "game/CstrikeRoundMessages.h"

#include "demo/DemoReader.h"
#include "game/DecoderSupport.h"

#include <algorithm>

namespace orvalin::cstrike {

namespace {

using R = THLDemoReader;
constexpr uint8_t kVariableSize = 255;

// Where the body ends: a length byte (kept in MsgLength) starts a body
// announced with size 255; any other size is the body's exact length.
int64_t BodyEnd(TStream& stream, THLGameMessage& message) {
    if (message.MsgSize != kVariableSize)
        return stream.Position() + message.MsgSize;
    message.MsgLength = R::ReadByte(stream);
    return stream.Position() + message.MsgLength;
}

// Whatever the fields read, the next message starts where the body ends.
void EndBody(TStream& stream, int64_t bodyEnd) {
    stream.Seek(std::min(bodyEnd, stream.Size()), TSeekOrigin::Beginning);
}

} // namespace

const std::array<THLGameMessageDesc, 3> CstrikeRoundMessages = {{
    {"TeamScore", &MakeGameMessage<gmsgTeamScore>},
    {"SendAudio", &MakeGameMessage<gmsgSendAudio>},
    {"HLTV", &MakeGameMessage<gmsgHLTV>},
}};

std::unique_ptr<THLGameMessage> CreateCstrikeRoundMessage(std::string_view name,
                                                          const THLDemoServerMessage& provisional) {
    return CreateFromTable(CstrikeRoundMessages, name, provisional);
}

void gmsgTeamScore::ReadFromStream(TStream& stream) {
    const int64_t end = BodyEnd(stream, *this);
    Team = R::ReadString(stream);
    Score = R::ReadShort(stream);
    EndBody(stream, end);
}

void gmsgTeamScore::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.Text("team", Team);
    visitor.Int("score", Score);
}

void gmsgSendAudio::ReadFromStream(TStream& stream) {
    const int64_t end = BodyEnd(stream, *this);
    Sender = R::ReadByte(stream);
    Code = R::ReadString(stream);
    Pitch = R::ReadShort(stream);
    EndBody(stream, end);
}

void gmsgSendAudio::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("sender", Sender);
    visitor.Text("code", Code);
    visitor.Int("pitch", Pitch);
}

void gmsgHLTV::ReadFromStream(TStream& stream) {
    const int64_t end = BodyEnd(stream, *this);
    Player = R::ReadByte(stream);
    Flags = R::ReadByte(stream);
    EndBody(stream, end);
}

void gmsgHLTV::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("player", Player);
    visitor.UInt("flags", Flags);
}

} // namespace orvalin::cstrike
