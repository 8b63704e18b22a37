#pragma once
// The Counter-Strike decoders (game directory "cstrike"), 15 kinds.

#include "game/GameMessage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin::cstrike {

// Index byte, text, then the texts after it up to the body's end.
class gmsgHudText : public THLGameMessage {
public:
    uint8_t Index = 0;
    std::string Text;
    // The texts after Text inside the body: the arguments of a format code.
    std::vector<std::string> Params;
    void ReadBody(TStream& body) override;
    const char* Decoder() const override { return "cstrike"; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

class gmsgSayText : public gmsgHudText {};
class gmsgTextMsg : public gmsgHudText {};

// An index byte and a text.
class gmsgStatusText : public THLGameMessage {
public:
    uint8_t Index = 0;
    std::string Text;
    void ReadBody(TStream& body) override;
    const char* Decoder() const override { return "cstrike"; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

class gmsgStatusValue : public THLGameMessage {
public:
    uint8_t Index = 0;
    int16_t Value = 0;
    void ReadBody(TStream& body) override;
    const char* Decoder() const override { return "cstrike"; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

class gmsgScoreInfo : public THLGameMessage {
public:
    uint8_t Index = 0;
    int16_t Frags = 0;
    int16_t Deaths = 0;
    uint16_t Extra1 = 0;
    uint16_t Extra2 = 0;
    void ReadBody(TStream& body) override;
    const char* Decoder() const override { return "cstrike"; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

class gmsgTeamInfo : public THLGameMessage {
public:
    uint8_t Index = 0;
    std::string Team;
    void ReadBody(TStream& body) override;
    const char* Decoder() const override { return "cstrike"; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

// Killer, Victim and Tail (the head-shot flag), then the weapon; Lead is the
// length byte the message came with.
class gmsgDeathMsg : public THLGameMessage {
public:
    uint8_t Killer = 0;
    uint8_t Victim = 0;
    uint8_t Lead = 0;
    uint8_t Tail = 0;
    std::string Weapon;
    void ReadBody(TStream& body) override;
    const char* Decoder() const override { return "cstrike"; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

class gmsgHealth : public THLGameMessage {
public:
    uint8_t Health = 0;
    void ReadBody(TStream& body) override;
    const char* Decoder() const override { return "cstrike"; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

class gmsgBattery : public THLGameMessage {
public:
    int16_t Armor = 0;
    void ReadBody(TStream& body) override;
    const char* Decoder() const override { return "cstrike"; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

class gmsgFlashlight : public THLGameMessage {
public:
    uint8_t On = 0; // 0 = off
    uint8_t Battery = 0;
    void ReadBody(TStream& body) override;
    const char* Decoder() const override { return "cstrike"; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

class gmsgAmmoPickup : public THLGameMessage {
public:
    uint8_t Value1 = 0;
    uint8_t Value2 = 0;
    void ReadBody(TStream& body) override;
    const char* Decoder() const override { return "cstrike"; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

class gmsgAmmoX : public THLGameMessage {
public:
    uint8_t Value1 = 0;
    uint8_t Value2 = 0;
    void ReadBody(TStream& body) override;
    const char* Decoder() const override { return "cstrike"; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

class gmsgDamage : public THLGameMessage {
public:
    uint8_t Value1 = 0;
    uint8_t Value2 = 0;
    uint32_t Bits = 0;
    int16_t X = 0;
    int16_t Y = 0;
    int16_t Z = 0;
    void ReadBody(TStream& body) override;
    const char* Decoder() const override { return "cstrike"; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

class gmsgRoundTime : public THLGameMessage {
public:
    uint16_t Seconds = 0;
    void ReadBody(TStream& body) override;
    const char* Decoder() const override { return "cstrike"; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

// Searched in order; the order is also that of the message log's kind filter.
extern const std::array<THLGameMessageDesc, 15> CstrikeMessages;

// A new object of the first row whose name equals name exactly (Name set,
// Offset and Id from the provisional message), then of CstrikeRoundMessages,
// or nullptr.
std::unique_ptr<THLGameMessage> CreateCstrikeMessage(std::string_view name,
                                                     const THLDemoServerMessage& provisional);

} // namespace orvalin::cstrike
