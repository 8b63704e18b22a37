#pragma once
// The engine messages a network protocol has, where they differ from those of
// protocol 48. Both decodings choose their dispatch table by it.

#include <cstdint>

namespace orvalin {

enum class TMessageSet : uint8_t {
    Current,    // protocols 44 to 48
    Protocol43, // updateuserinfo without its key hash; bit parts read from the top bit
    Early,      // 42 and below: the first releases' ids, no delta scheme (sized where known)
};

TMessageSet MessageSetFor(uint32_t protocol);

} // namespace orvalin
