#include "game/CstrikeMessages.h"

#include "demo/DemoReader.h"
#include "game/CstrikeRoundMessages.h"
#include "game/DecoderSupport.h"

namespace orvalin::cstrike {

namespace {
using R = THLDemoReader;
}

const std::array<THLGameMessageDesc, 15> CstrikeMessages = {{
    {"HudText", &MakeGameMessage<gmsgHudText>},
    {"SayText", &MakeGameMessage<gmsgSayText>},
    {"TextMsg", &MakeGameMessage<gmsgTextMsg>},
    {"ScoreInfo", &MakeGameMessage<gmsgScoreInfo>},
    {"TeamInfo", &MakeGameMessage<gmsgTeamInfo>},
    {"DeathMsg", &MakeGameMessage<gmsgDeathMsg>},
    {"Health", &MakeGameMessage<gmsgHealth>},
    {"StatusText", &MakeGameMessage<gmsgStatusText>},
    {"StatusValue", &MakeGameMessage<gmsgStatusValue>},
    {"Flashlight", &MakeGameMessage<gmsgFlashlight>},
    {"AmmoPickup", &MakeGameMessage<gmsgAmmoPickup>},
    {"AmmoX", &MakeGameMessage<gmsgAmmoX>},
    {"Battery", &MakeGameMessage<gmsgBattery>},
    {"Damage", &MakeGameMessage<gmsgDamage>},
    {"RoundTime", &MakeGameMessage<gmsgRoundTime>},
}};

std::unique_ptr<THLGameMessage> CreateCstrikeMessage(std::string_view name,
                                                     const THLDemoServerMessage& provisional) {
    if (auto message = CreateFromTable(CstrikeMessages, name, provisional))
        return message;
    return CreateCstrikeRoundMessage(name, provisional);
}

void gmsgHudText::ReadFromStream(TStream& stream) {
    ReadLengthPrefixedText(stream, *this, Index, Text, &Params);
}

void gmsgHudText::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("index", Index);
    visitor.Text("text", Text);
    visitor.Texts("params", Params.data(), Params.size());
}

void gmsgStatusText::ReadFromStream(TStream& stream) {
    ReadLengthPrefixedText(stream, *this, Index, Text);
}

void gmsgStatusText::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("index", Index);
    visitor.Text("text", Text);
}

void gmsgStatusValue::ReadFromStream(TStream& stream) {
    MsgLength = R::ReadByte(stream);
    Index = R::ReadByte(stream);
    Value = R::ReadShort(stream);
    SkipBytes(stream, static_cast<int32_t>(MsgLength) - 3);
}

void gmsgStatusValue::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("index", Index);
    visitor.Int("value", Value);
}

void gmsgScoreInfo::ReadFromStream(TStream& stream) {
    Index = R::ReadByte(stream);
    Frags = R::ReadShort(stream);
    Deaths = R::ReadShort(stream);
    Extra1 = R::ReadWord(stream);
    Extra2 = R::ReadWord(stream);
}

void gmsgScoreInfo::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("index", Index);
    visitor.Int("frags", Frags);
    visitor.Int("deaths", Deaths);
    visitor.UInt("extra1", Extra1);
    visitor.UInt("extra2", Extra2);
}

void gmsgTeamInfo::ReadFromStream(TStream& stream) {
    Index = R::ReadByte(stream);
    Team = R::ReadString(stream);
}

void gmsgTeamInfo::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("index", Index);
    visitor.Text("team", Team);
}

void gmsgDeathMsg::ReadFromStream(TStream& stream) {
    Lead = R::ReadByte(stream);
    Killer = R::ReadByte(stream);
    Victim = R::ReadByte(stream);
    Tail = R::ReadByte(stream);
    Weapon = R::ReadString(stream);
}

void gmsgDeathMsg::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("killer", Killer);
    visitor.UInt("victim", Victim);
    visitor.UInt("lead", Lead);
    visitor.UInt("tail", Tail);
    visitor.Text("weapon", Weapon);
}

void gmsgHealth::ReadFromStream(TStream& stream) { Health = R::ReadByte(stream); }

void gmsgHealth::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("health", Health);
}

void gmsgBattery::ReadFromStream(TStream& stream) { Armor = R::ReadShort(stream); }

void gmsgBattery::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.Int("armor", Armor);
}

void gmsgFlashlight::ReadFromStream(TStream& stream) {
    On = R::ReadByte(stream);
    Battery = R::ReadByte(stream);
}

void gmsgFlashlight::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("on", On);
    visitor.UInt("battery", Battery);
}

void gmsgAmmoPickup::ReadFromStream(TStream& stream) {
    Value1 = R::ReadByte(stream);
    Value2 = R::ReadByte(stream);
}

void gmsgAmmoPickup::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("value1", Value1);
    visitor.UInt("value2", Value2);
}

void gmsgAmmoX::ReadFromStream(TStream& stream) {
    Value1 = R::ReadByte(stream);
    Value2 = R::ReadByte(stream);
}

void gmsgAmmoX::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("value1", Value1);
    visitor.UInt("value2", Value2);
}

void gmsgDamage::ReadFromStream(TStream& stream) {
    Value1 = R::ReadByte(stream);
    Value2 = R::ReadByte(stream);
    Bits = R::ReadULong(stream);
    X = R::ReadShort(stream);
    Y = R::ReadShort(stream);
    Z = R::ReadShort(stream);
}

void gmsgDamage::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("value1", Value1);
    visitor.UInt("value2", Value2);
    visitor.UInt("bits", Bits);
    visitor.Int("x", X);
    visitor.Int("y", Y);
    visitor.Int("z", Z);
}

void gmsgRoundTime::ReadFromStream(TStream& stream) { Seconds = R::ReadWord(stream); }

void gmsgRoundTime::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("seconds", Seconds);
}

} // namespace orvalin::cstrike
