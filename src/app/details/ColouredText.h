#pragma once
// Text in the colours the game gives chat: pieces of one colour each.

#include <cstdint>
#include <string>

namespace orvalin {

// A team's colour is that of the team the player was on when the line came.
enum class TTextColour : uint8_t { Usual, Terrorist, CounterTerrorist, Spectator, Green };

struct TTextPiece {
    std::string Text; // the demo's bytes, without control bytes
    TTextColour Colour = TTextColour::Usual;
    bool operator==(const TTextPiece&) const = default;
};

} // namespace orvalin
