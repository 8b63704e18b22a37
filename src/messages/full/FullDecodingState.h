#pragma once
// What full decoding remembers across the blocks of one reading: the delta
// descriptions received so far and the facts of the current server that later
// messages depend on. One object per reading; a serverinfo starts a new server.

#include "messages/full/BitReader.h"
#include "messages/full/DeltaDecoder.h"
#include "messages/full/DeltaDescription.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvalin {

// The descriptions the delta-compressed messages use, one of which every such
// message looks up.
enum class TKnownDescription : uint8_t { Event, ClientData, WeaponData, Entity, Player, Custom };
inline constexpr size_t kKnownDescriptionCount = 6;

// The name of a known description ("entity_state_t").
std::string_view KnownDescriptionName(TKnownDescription known);

// The descriptions known at one moment of a reading, by name. Never changed
// once shared: a new description makes a new table.
struct TDescriptionTable {
    std::vector<std::pair<std::string, TDeltaDescriptionPtr>> ByName;
    // The known descriptions among them (null when not received), so that a
    // message finds its description without comparing names.
    std::array<TDeltaDescriptionPtr, kKnownDescriptionCount> Known;
};

// What a delta-compressed body needs to be decoded again long after it was
// read: the descriptions and server facts of that moment (24 bytes).
struct TDeltaSnapshot {
    std::shared_ptr<const TDescriptionTable> Descriptions;
    float Time = 0;
    uint16_t MaxClients = 32;
    uint8_t InstancedBaselineCount = 0;
    uint8_t WeaponIndexBits = 5;

    // The description of that name, or null.
    TDeltaDescriptionPtr Description(std::string_view name) const;
    // A known description, or null; valid while the snapshot is.
    const TDeltaDescriptionPtr& Description(TKnownDescription known) const;
};

class TFullDecodingState {
public:
    explicit TFullDecodingState(uint32_t protocol = 48) : Protocol(protocol) {}

    // The latest description of that name, or null.
    TDeltaDescriptionPtr Description(std::string_view name) const;
    // Adds a description, replacing an earlier one of the same name.
    void SetDescription(TDeltaDescription description);

    // A serverinfo message: a new server (map) with its protocol and player
    // count; the instanced baselines of the old one no longer hold.
    void StartServer(uint32_t protocol, uint32_t maxClients);

    // Bits of the weapon index in clientdata: 6 from protocol 47 on, else 5
    // (unless a recording proved to use 6).
    int WeaponIndexBits() const { return Protocol >= 47 || WideWeaponIndex ? 6 : 5; }

    // The bit order of bit-packed bodies: highest bit first up to protocol 43.
    TBitOrder BitOrder() const {
        return Protocol <= 43 ? TBitOrder::HighFirst : TBitOrder::LowFirst;
    }
    // The same for the fields of a delta description, which take the highest
    // bit first at protocol 43 only.
    TBitOrder DescriptionBitOrder() const {
        return Protocol == 43 ? TBitOrder::HighFirst : TBitOrder::LowFirst;
    }
    // An entity of a deltapacketentities has one more bit after its custom
    // flag up to protocol 43.
    bool EntityFlagAfterCustom() const { return Protocol <= 43; }

    // The descriptions and facts of this moment, for a body decoded later.
    TDeltaSnapshot Snapshot() const;

    uint32_t Protocol;
    // Player slots; entities 1 to MaxClients use the player description.
    // Before any serverinfo the common multiplayer count.
    uint32_t MaxClients = 32;
    // Recorded through HLTV: clientdata messages carry no body.
    bool Hltv = false;
    // Instanced baselines announced by the latest spawnbaseline.
    uint32_t InstancedBaselineCount = 0;
    // Time of the latest time message: the reference of time-window fields.
    float Time = 0;
    // A protocol-46 recording whose clientdata needed 6-bit weapon indexes.
    bool WideWeaponIndex = false;
    // Entity lists keep their players' places (a replay reads them): the
    // player fields that hold them.
    bool KeepPlayerPlaces = false;
    TFieldSelection PlaceFields{{"origin[0]", "origin[1]", "origin[2]", "angles[1]"}};

private:
    std::shared_ptr<const TDescriptionTable> Descriptions =
        std::make_shared<const TDescriptionTable>();
};

} // namespace orvalin
