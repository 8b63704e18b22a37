#include "demo/DemoLayout.h"

#include "demo/DemoGameDataView.h"
#include "demo/DemoProtocol4Frames.h"

#include <array>

namespace orvalin {

namespace {

template <class T> std::unique_ptr<THLDemoMacro> Make() { return std::make_unique<T>(); }

using enum TBodySource;

// Demo protocol 5: the demo info before each block, the sequence info inside it.
constexpr TFrameReading kProtocol5Frames[] = {
    {GameData, Make<THLDemoMacroViewServerMessage>, "game data", 0},
    {GameData, Make<THLDemoMacroViewServerMessage>, "game data", 0},
    {None, nullptr, "2:n/a", 0},
    {File, Make<THLDemoMacroClientCommand>, "client command", 64},
    {File, Make<THLDemoMacro_4>, "4:n/a", 32},
    {EndSegment, nullptr, "last in segment", 0},
    {Copy, Make<THLDemoMacro_6>, "6:n/a", 84},
    {File, Make<THLDemoMacro_7>, "7:n/a", 8},
    {File, Make<THLDemoMacro_8>, "play sound", 24},
    {DataCopy, Make<THLDemoMacro_9>, "9:n/a", 0},
};

// Demo protocol 4: the same ideas under other numbers, and a group of client
// data, sequence info, game data and an end mark per game frame.
constexpr std::array<TFrameReading, 9> Protocol4Frames(int64_t clientDataSize) {
    return {{
        {GameData, Make<THLDemoMacroChannelServerMessage>, "game data", 0},
        {GameData, Make<THLDemoMacroChannelServerMessage>, "game data", 0},
        {None, nullptr, "2:n/a", 0},
        {Copy, Make<THLDemoMacroSequenceInfo>, "sequence info", 28},
        {None, nullptr, "4:n/a", 0},
        {Copy, Make<THLDemoMacroClientCommand>, "client command", 64},
        {Copy, Make<THLDemoMacroClientData>, "client data", clientDataSize},
        {DataCopy, Make<THLDemoMacro_9>, "7:n/a", 0},
        {EndSegment, nullptr, "last in segment", 0},
    }};
}
constexpr auto kProtocol4Frames = Protocol4Frames(64);
constexpr auto kProtocol4FramesBefore40 = Protocol4Frames(56);

constexpr TDemoLayout kLayouts[] = {
    {"demo protocol 5", 544, 260, 264, 464, false, 0, 5, kProtocol5Frames, 0},
    // Network protocol 43 and below: 96 more bytes of demo info.
    {"demo protocol 5, network protocol 43 or below", 544, 260, 264, 560, false, 0, 5,
     kProtocol5Frames, 0},
    {"demo protocol 4", 544, 260, 264, kGameDataViewSize, true, kChannelHeaderSize, 8,
     kProtocol4Frames, 1},
    // Before network protocol 40: a 280-byte header and shorter client data.
    {"demo protocol 4, network protocol 39 or below", 280, 128, 132, kGameDataViewSize, true,
     kChannelHeaderSize, 8, kProtocol4FramesBefore40, 1},
};

constexpr TFrameReading kUnknownFrame = {};

} // namespace

const TFrameReading& TDemoLayout::FrameReading(uint8_t type) const {
    return type < Frames.size() ? Frames[type] : kUnknownFrame;
}

std::string_view THLDemoMacro::Name() const {
    // The names of a table are the same at every network protocol.
    const TDemoLayout& layout = FrameTable == 1 ? kLayouts[2] : kLayouts[0];
    return layout.FrameReading(MacroType).Name;
}

const TDemoLayout& DemoLayoutFor(uint32_t demoProtocol, uint32_t netProtocol) {
    if (demoProtocol == 4)
        return netProtocol < 40 ? kLayouts[3] : kLayouts[2];
    return netProtocol <= 43 ? kLayouts[1] : kLayouts[0];
}

} // namespace orvalin
