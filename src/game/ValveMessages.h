#pragma once
// The base game's decoders (tried for every game directory), 2 kinds.

#include "game/GameMessage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin::valve {

// Index byte, text, then the texts after it up to the body's end.
class gmsgHudText : public THLGameMessage {
public:
    uint8_t Index = 0;
    std::string Text;
    // The texts after Text inside the body: the arguments of a format code.
    std::vector<std::string> Params;
    void ReadBody(TStream& body) override;
    const char* Decoder() const override { return "valve"; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

class gmsgSayText : public gmsgHudText {};

extern const std::array<THLGameMessageDesc, 2> ValveMessages;

// A new object of the first row whose name equals name exactly, or nullptr.
std::unique_ptr<THLGameMessage> CreateValveMessage(std::string_view name,
                                                   const THLDemoServerMessage& provisional);

} // namespace orvalin::valve
