#pragma once
// The game-data frame of demo protocol 5, which keeps the recording player's
// place from the demo info before its block: the view parameters the game
// recorded for that frame.

#include "demo/DemoRecords.h"

#include <array>
#include <cstdint>

namespace orvalin {

class THLDemoMacroViewServerMessage : public THLDemoMacroServerMessage {
public:
    // Reads the demo info (the frame's prefix) and keeps its view.
    void ReadBody(TStream& stream) override;
    bool View(TFrameView& view) const override;

private:
    std::array<float, 3> Origin{}; // the player's origin (the view's less its height)
    float Yaw = 0;
    int32_t Health = 0;
    uint8_t Entity = 0; // 0: the demo info holds no view
};

} // namespace orvalin
