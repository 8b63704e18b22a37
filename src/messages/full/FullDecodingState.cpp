/*
 * Keeps the delta descriptions of a reading in a shared table that is never edited once shared:
 * each new description copies the table, changes the copy and swaps the pointer, so a snapshot
 * taken earlier keeps the table of its moment. Lookups either search the table by name or index
 * its Known array by TKnownDescription. StartServer resets the facts of one server, and Snapshot
 * packs the current facts, narrowed to the snapshot's small fields, together with the table
 * pointer.
 */
#include "messages/full/FullDecodingState.h"

#include <algorithm>

namespace orvalin {

namespace {

// In the order of TKnownDescription.
constexpr std::string_view kKnownNames[kKnownDescriptionCount] = {
    "event_t", "clientdata_t", "weapon_data_t", "entity_state_t", "entity_state_player_t",
    "custom_entity_state_t",
};

// A linear search that returns the first match; SetDescription replaces descriptions by name, so
// each name appears at most once.
TDeltaDescriptionPtr Find(const TDescriptionTable& table, std::string_view name) {
    for (const auto& [key, description] : table.ByName)
        if (key == name)
            return description;
    return nullptr;
}

// A null pointer that lives as long as the program, so the reference-returning Description can
// answer null without returning a reference to a temporary.
const TDeltaDescriptionPtr kNoDescription;

} // namespace

std::string_view KnownDescriptionName(TKnownDescription known) {
    // kKnownNames follows the enum order, so Event (0) gives "event_t" and Custom (5) gives
    // "custom_entity_state_t".
    return kKnownNames[static_cast<size_t>(known)];
}

TDeltaDescriptionPtr TDeltaSnapshot::Description(std::string_view name) const {
    return Descriptions ? Find(*Descriptions, name) : nullptr;
}

const TDeltaDescriptionPtr& TDeltaSnapshot::Description(TKnownDescription known) const {
    return Descriptions ? Descriptions->Known[static_cast<size_t>(known)] : kNoDescription;
}

TDeltaDescriptionPtr TFullDecodingState::Description(std::string_view name) const {
    // Descriptions is never null here: it starts as an empty table and is only ever replaced by
    // new tables.
    return Find(*Descriptions, name);
}

void TFullDecodingState::SetDescription(TDeltaDescription description) {
    std::string name = description.Name;
    auto shared = std::make_shared<const TDeltaDescription>(std::move(description));
    // Messages read before keep the table they were read with.
    auto table = std::make_shared<TDescriptionTable>(*Descriptions);
    // A name that matches a known one also fills its Known slot, so "entity_state_t" lands in
    // Known[3] as well as in ByName.
    for (size_t known = 0; known < kKnownDescriptionCount; ++known)
        if (kKnownNames[known] == name)
            table->Known[known] = shared;
    // Replacing in place keeps the position of the name in ByName; only a new name is appended.
    for (auto& [key, existing] : table->ByName) {
        if (key == name) {
            existing = std::move(shared);
            Descriptions = std::move(table);
            return;
        }
    }
    table->ByName.emplace_back(std::move(name), std::move(shared));
    Descriptions = std::move(table);
}

void TFullDecodingState::StartServer(uint32_t protocol, uint32_t maxClients) {
    Protocol = protocol;
    MaxClients = maxClients;
    InstancedBaselineCount = 0;
    // Descriptions stay: the new server resends all of them right after its
    // serverinfo, and each replaces the old one of its name.
}

TDeltaSnapshot TFullDecodingState::Snapshot() const {
    TDeltaSnapshot snapshot;
    snapshot.Descriptions = Descriptions;
    snapshot.Time = Time;
    // Clamped rather than wrapped, so a maxClients of 70000 becomes 65535 and an instanced count
    // of 300 becomes 255.
    snapshot.MaxClients = static_cast<uint16_t>(std::min<uint32_t>(MaxClients, UINT16_MAX));
    snapshot.InstancedBaselineCount =
        static_cast<uint8_t>(std::min<uint32_t>(InstancedBaselineCount, UINT8_MAX));
    snapshot.WeaponIndexBits = static_cast<uint8_t>(WeaponIndexBits());
    return snapshot;
}

} // namespace orvalin
