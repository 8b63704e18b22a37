#pragma once
// What the block loop does after appending an engine message, beside raising
// OnServerMessage; both decodings' dispatch tables name it.

namespace orvalin {

enum class TDispatchStep {
    None,
    ServerInfo,     // raise OnServerInfo, then test the stop flag
    UpdateUserInfo, // raise OnUpdateUserInfo, then test the stop flag
    Descriptor,     // also append to the thread's descriptor list
};

} // namespace orvalin
