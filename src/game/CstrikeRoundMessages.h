#pragma once
// The Counter-Strike messages that tell how a match goes on beyond what the
// message log shows: the team scores, the radio sounds the game plays to
// everyone (a round won, the round going live) and the spectators' notes
// (player 0: a new round). Consulted after the Counter-Strike table; they are
// not kinds of the log's filter.

#include "game/GameMessage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace orvalin::cstrike {

class gmsgTeamScore : public THLGameMessage {
public:
    std::string Team; // "TERRORIST", "CT"
    int16_t Score = 0;
    void ReadBody(TStream& body) override;
    const char* Decoder() const override { return "cstrike"; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

class gmsgSendAudio : public THLGameMessage {
public:
    uint8_t Sender = 0;
    std::string Code; // "%!MRAD_terwin" and the like
    int16_t Pitch = 0;
    void ReadBody(TStream& body) override;
    const char* Decoder() const override { return "cstrike"; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

class gmsgHLTV : public THLGameMessage {
public:
    uint8_t Player = 0; // 0: every player (a new round)
    uint8_t Flags = 0;
    void ReadBody(TStream& body) override;
    const char* Decoder() const override { return "cstrike"; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

extern const std::array<THLGameMessageDesc, 3> CstrikeRoundMessages;

// A new object of the first row whose name equals name exactly, or nullptr.
std::unique_ptr<THLGameMessage> CreateCstrikeRoundMessage(std::string_view name,
                                                          const THLDemoServerMessage& provisional);

} // namespace orvalin::cstrike
