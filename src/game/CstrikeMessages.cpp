/*
 * Decodes the fifteen Counter-Strike game messages of the main table and creates them by name.
 * CreateCstrikeMessage searches CstrikeMessages first and then falls back to the round table, so a
 * name found in both would produce the main table's class. Each new object starts zero-filled,
 * with Name, Offset and Id taken over from the provisional message. Its ReadBody then reads the
 * fields in wire order through THLDemoReader's primitives. Its VisitFields lists the base class's
 * fields before its own.
 */
#include "game/CstrikeMessages.h"

#include "demo/DemoReader.h"
#include "game/CstrikeRoundMessages.h"
#include "game/DecoderSupport.h"

namespace orvalin::cstrike {

namespace {
using R = THLDemoReader;
}

// SayText and TextMsg create subclasses of gmsgHudText, so they decode and list their fields
// exactly as HudText does while still being told apart by their type.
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
    // A name absent here, such as "TeamScore", goes on to the round table; a name absent from both
    // tables yields nullptr.
    if (auto message = CreateFromTable(CstrikeMessages, name, provisional))
        return message;
    return CreateCstrikeRoundMessage(name, provisional);
}

void gmsgHudText::ReadBody(TStream& body) {
    // Passing Params turns every text left in the body into a parameter, after the old entries are
    // cleared. After the index and "#Cstrike_Chat_All", two more texts give Params two entries.
    ReadIndexedText(body, Index, Text, &Params);
}

void gmsgHudText::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("index", Index);
    visitor.Text("text", Text);
    visitor.Texts("params", Params.data(), Params.size());
}

void gmsgStatusText::ReadBody(TStream& body) {
    // No params vector is passed here, so any texts after the first stay unread in the body.
    ReadIndexedText(body, Index, Text);
}

void gmsgStatusText::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("index", Index);
    visitor.Text("text", Text);
}

void gmsgStatusValue::ReadBody(TStream& body) {
    Index = R::ReadByte(body);
    Value = R::ReadShort(body);
}

void gmsgStatusValue::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("index", Index);
    visitor.Int("value", Value);
}

void gmsgScoreInfo::ReadBody(TStream& body) {
    // Fields are read in this fixed order. Frags and Deaths are stored in int16_t and listed with
    // Int, so they can show negative, while Extra1 and Extra2 stay unsigned.
    Index = R::ReadByte(body);
    Frags = R::ReadShort(body);
    Deaths = R::ReadShort(body);
    Extra1 = R::ReadWord(body);
    Extra2 = R::ReadWord(body);
}

void gmsgScoreInfo::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("index", Index);
    visitor.Int("frags", Frags);
    visitor.Int("deaths", Deaths);
    visitor.UInt("extra1", Extra1);
    visitor.UInt("extra2", Extra2);
}

void gmsgTeamInfo::ReadBody(TStream& body) {
    Index = R::ReadByte(body);
    Team = R::ReadString(body);
}

void gmsgTeamInfo::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("index", Index);
    visitor.Text("team", Team);
}

void gmsgDeathMsg::ReadBody(TStream& body) {
    // Lead is copied from MsgLength, not read from the body; the body itself holds only killer,
    // victim, tail and weapon, in that order.
    Lead = MsgLength;
    Killer = R::ReadByte(body);
    Victim = R::ReadByte(body);
    Tail = R::ReadByte(body);
    Weapon = R::ReadString(body);
}

void gmsgDeathMsg::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    // The listing order differs from the read order: lead and tail come after victim.
    visitor.UInt("killer", Killer);
    visitor.UInt("victim", Victim);
    visitor.UInt("lead", Lead);
    visitor.UInt("tail", Tail);
    visitor.Text("weapon", Weapon);
}

void gmsgHealth::ReadBody(TStream& body) { Health = R::ReadByte(body); }

void gmsgHealth::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("health", Health);
}

void gmsgBattery::ReadBody(TStream& body) { Armor = R::ReadShort(body); }

void gmsgBattery::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.Int("armor", Armor);
}

void gmsgFlashlight::ReadBody(TStream& body) {
    On = R::ReadByte(body);
    Battery = R::ReadByte(body);
}

void gmsgFlashlight::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("on", On);
    visitor.UInt("battery", Battery);
}

void gmsgAmmoPickup::ReadBody(TStream& body) {
    // AmmoPickup and AmmoX share this two-byte layout but stay separate classes, one per table
    // row.
    Value1 = R::ReadByte(body);
    Value2 = R::ReadByte(body);
}

void gmsgAmmoPickup::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("value1", Value1);
    visitor.UInt("value2", Value2);
}

void gmsgAmmoX::ReadBody(TStream& body) {
    Value1 = R::ReadByte(body);
    Value2 = R::ReadByte(body);
}

void gmsgAmmoX::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("value1", Value1);
    visitor.UInt("value2", Value2);
}

void gmsgDamage::ReadBody(TStream& body) {
    // Two unsigned bytes, a 32-bit Bits value, then three signed coordinates, in this order.
    Value1 = R::ReadByte(body);
    Value2 = R::ReadByte(body);
    Bits = R::ReadULong(body);
    X = R::ReadShort(body);
    Y = R::ReadShort(body);
    Z = R::ReadShort(body);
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

// Stored in uint16_t and listed with UInt, so it never shows negative.
void gmsgRoundTime::ReadBody(TStream& body) { Seconds = R::ReadWord(body); }

void gmsgRoundTime::VisitFields(TFieldVisitor& visitor) const {
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("seconds", Seconds);
}

} // namespace orvalin::cstrike
