#include "messages/full/FullDecodingState.h"

#include <algorithm>

namespace orvalin {

namespace {

TDeltaDescriptionPtr Find(const TDescriptionTable& table, std::string_view name) {
    for (const auto& [key, description] : table)
        if (key == name)
            return description;
    return nullptr;
}

} // namespace

TDeltaDescriptionPtr TDeltaSnapshot::Description(std::string_view name) const {
    return Descriptions ? Find(*Descriptions, name) : nullptr;
}

TDeltaDescriptionPtr TFullDecodingState::Description(std::string_view name) const {
    return Find(*Descriptions, name);
}

void TFullDecodingState::SetDescription(TDeltaDescription description) {
    std::string name = description.Name;
    auto shared = std::make_shared<const TDeltaDescription>(std::move(description));
    // Messages read before keep the table they were read with.
    auto table = std::make_shared<TDescriptionTable>(*Descriptions);
    for (auto& [key, existing] : *table) {
        if (key == name) {
            existing = std::move(shared);
            Descriptions = std::move(table);
            return;
        }
    }
    table->emplace_back(std::move(name), std::move(shared));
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
    snapshot.MaxClients = static_cast<uint16_t>(std::min<uint32_t>(MaxClients, UINT16_MAX));
    snapshot.InstancedBaselineCount =
        static_cast<uint8_t>(std::min<uint32_t>(InstancedBaselineCount, UINT8_MAX));
    snapshot.WeaponIndexBits = static_cast<uint8_t>(WeaponIndexBits());
    return snapshot;
}

} // namespace orvalin
