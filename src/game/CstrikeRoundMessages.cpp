/*
 * Decodes three Counter-Strike messages kept in a separate table, which CreateCstrikeMessage
 * consults only after its own: team scores, broadcast radio sounds and spectator notes. Each
 * ReadBody reads its fields in wire order, and each VisitFields lists the base fields first.
 */
#include "game/CstrikeRoundMessages.h"

#include "demo/DemoReader.h"
#include "game/DecoderSupport.h"

namespace orvalin::cstrike {

namespace {

using R = THLDemoReader;

} // namespace

// None of these three names appears in the main table, so the main table never shadows them.
const std::array<THLGameMessageDesc, 3> CstrikeRoundMessages = {{
    {"TeamScore", &MakeGameMessage<gmsgTeamScore>},
    {"SendAudio", &MakeGameMessage<gmsgSendAudio>},
    {"HLTV", &MakeGameMessage<gmsgHLTV>},
}};

std::unique_ptr<THLGameMessage> CreateCstrikeRoundMessage(std::string_view name,
                                                          const THLDemoServerMessage& provisional) {
    return CreateFromTable(CstrikeRoundMessages, name, provisional);
}

void gmsgTeamScore::ReadBody(TStream& body) {
    Team = R::ReadString(body);
    Score = R::ReadShort(body);
}

void gmsgTeamScore::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.Text("team", Team);
    visitor.Int("score", Score);
}

void gmsgSendAudio::ReadBody(TStream& body) {
    // Pitch follows the variable-length code, so it is read only after ReadString has consumed the
    // whole text.
    Sender = R::ReadByte(body);
    Code = R::ReadString(body);
    Pitch = R::ReadShort(body);
}

void gmsgSendAudio::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("sender", Sender);
    visitor.Text("code", Code);
    visitor.Int("pitch", Pitch);
}

void gmsgHLTV::ReadBody(TStream& body) {
    Player = R::ReadByte(body);
    Flags = R::ReadByte(body);
}

void gmsgHLTV::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("player", Player);
    visitor.UInt("flags", Flags);
}

} // namespace orvalin::cstrike
