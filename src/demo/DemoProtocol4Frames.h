#pragma once
// The frames of demo protocol 4 (the first releases) that have no match in
// the later table: game data with the view before its block and a channel
// header at the block's start, the connection's sequence numbers, and the
// client's state.

#include "demo/DemoRecords.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace orvalin {

inline constexpr int64_t kGameDataViewSize = 24;
inline constexpr int64_t kChannelHeaderSize = 8;

// Types 0 and 1: the view, then a block whose first 8 bytes are the channel
// header (sequence and acknowledged sequence, each with a flag in its top bit).
class THLDemoMacroChannelServerMessage : public THLDemoMacroServerMessage {
public:
    std::array<float, 3> ViewAngles{}; // pitch, yaw, roll
    std::array<float, 3> ViewOrigin{};
    uint32_t Sequence = 0;
    uint32_t AcknowledgedSequence = 0;
    // The 24 bytes of the view: angles and origin interleaved.
    void ReadBody(TStream& stream) override;
    // The channel header at the start of the block; leaves the block at its messages.
    void ReadChannelHeader(TStream& block);
    void VisitFields(TFieldVisitor& visitor) const override;
    // The view's origin (the eyes) and yaw; the player is not named.
    bool View(TFrameView& view) const override;
};

// Type 3: the 28 bytes of sequence information.
class THLDemoMacroSequenceInfo : public THLDemoMacro {
public:
    int32_t IncomingSequence = 0;
    int32_t IncomingAcknowledged = 0;
    int32_t IncomingReliableAcknowledged = 0;
    int32_t IncomingReliableSequence = 0;
    int32_t OutgoingSequence = 0;
    int32_t ReliableSequence = 0;
    int32_t LastReliableSequence = 0;
    void ReadBody(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// The bytes after the client data's fields: none before network protocol 40,
// 8 at 40. Kept in the record (a recording holds a client data frame per game
// frame), and small enough to sit in the frame header's padding.
struct TClientDataExtra {
    static constexpr size_t kCapacity = 8;
    uint8_t Length = 0;
    std::array<char, kCapacity> Bytes{};

    size_t size() const { return Length; }
    bool empty() const { return Length == 0; }
    std::string_view View() const { return {Bytes.data(), Length}; }
};

// Type 6: the client's state (56 bytes; 64 at network protocol 40, whose last
// 8 bytes are kept as they are).
class THLDemoMacroClientData : public THLDemoMacro {
public:
    TClientDataExtra Extra; // first: it fits in the padding after the frame header
    std::array<float, 3> Origin{};
    float ViewHeight = 0;
    float MaxSpeed = 0;
    std::array<float, 3> ViewAngles{};
    std::array<float, 3> PunchAngles{};
    uint32_t KeyBits = 0;
    uint32_t WeaponBits = 0;
    float Fov = 0;
    // From a copy of exactly the body.
    void ReadBody(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

} // namespace orvalin
