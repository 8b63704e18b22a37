#include "messages/full/FullDecodingState.h"

namespace orvalin {

TDeltaDescriptionPtr TFullDecodingState::Description(std::string_view name) const {
    for (const auto& [key, description] : Descriptions)
        if (key == name)
            return description;
    return nullptr;
}

void TFullDecodingState::SetDescription(TDeltaDescription description) {
    std::string name = description.Name;
    auto shared = std::make_shared<const TDeltaDescription>(std::move(description));
    for (auto& [key, existing] : Descriptions) {
        if (key == name) {
            existing = std::move(shared);
            return;
        }
    }
    Descriptions.emplace_back(std::move(name), std::move(shared));
}

void TFullDecodingState::StartServer(uint32_t protocol, uint32_t maxClients) {
    Protocol = protocol;
    MaxClients = maxClients;
    InstancedBaselineCount = 0;
    // Descriptions stay: the new server resends all of them right after its
    // serverinfo, and each replaces the old one of its name.
}

} // namespace orvalin
