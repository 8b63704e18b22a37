#pragma once
// The engine messages with bit-packed bodies that need no delta description:
// sound, pings and the resource list.

#include "messages/full/FullMessage.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orvalin {

// id 6, sound.
class THLDemoServerMessage_6 : public THLDemoFullMessage {
public:
    enum : uint16_t {
        kVolume = 1,
        kAttenuation = 2,
        kLongIndex = 4,
        kPitch = 8,
        kSentence = 16,
        kStop = 32,
        kChangeVolume = 64,
        kChangePitch = 128,
        kSpawning = 256,
    };
    uint16_t Flags = 0;
    uint8_t Volume = 255;      // sent only with kVolume; 255 otherwise
    uint8_t Attenuation = 0;   // sent only with kAttenuation; value times 64
    uint8_t Channel = 0;
    uint16_t Entity = 0;
    uint16_t SoundIndex = 0;   // a sentence number with kSentence
    float Origin[3] = {0, 0, 0};
    uint8_t Pitch = 100;       // sent only with kPitch; 100 otherwise

    using THLDemoFullMessage::THLDemoFullMessage;
    void ReadFull(TFullReadContext& context) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// id 17, pings: ping and loss of the players.
class THLDemoServerMessage_17 : public THLDemoFullMessage {
public:
    struct TPing {
        uint8_t Slot = 0;
        uint16_t Ping = 0;
        uint8_t Loss = 0;
    };
    std::vector<TPing> Pings;

    using THLDemoFullMessage::THLDemoFullMessage;
    void ReadFull(TFullReadContext& context) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// id 43, resourcelist: the files the client needs, and the consistency list.
class THLDemoServerMessage_43 : public THLDemoFullMessage {
public:
    struct TResource {
        uint8_t Type = 0; // 0 sound, 1 skin, 2 model, 3 decal, 4 generic, 5 event script, 6 world
        std::string FileName;
        uint16_t Index = 0;
        uint32_t DownloadSize = 0;
        uint8_t Flags = 0; // 1 fatal if missing, 2 was missing, 4 custom
        bool HasHash = false;
        std::array<uint8_t, 16> Hash{};
        bool HasReserved = false;
        std::array<uint8_t, 32> Reserved{};
    };
    struct TBody {
        std::vector<TResource> Resources;
        // Resource indexes the client must check for consistency.
        std::vector<uint16_t> Consistency;
    };
    // The resources and the consistency list, decoded from the kept body.
    TBody Body() const;

    using THLDemoFullMessage::THLDemoFullMessage;
    void ReadFull(TFullReadContext& context) override;
    void VisitFields(TFieldVisitor& visitor) const override;
    // Lists resources as "resources": {"0": {...}, ...}.
    static void VisitResources(TFieldVisitor& visitor, const std::vector<TResource>& resources);

private:
    // A list of thousands of file names is kept as it came: looked at far
    // less often than read.
    TKeptBits Kept;
};

} // namespace orvalin
