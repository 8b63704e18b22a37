#include "messages/plain/ServerInfoLayout.h"

#include <iterator>

namespace orvalin {

namespace {

// Newest first; the first row whose FirstProtocol the protocol reaches holds.
constexpr TServerInfoLayout kServerInfoLayouts[] = {
    {45, 16, true, true, true, true},   {44, 16, true, false, true, true},
    {43, 16, true, false, true, false}, {40, 4, true, false, false, false},
    {0, 4, false, false, false, false},
};

} // namespace

const TServerInfoLayout& ServerInfoLayoutFor(uint32_t protocol) {
    for (const TServerInfoLayout& layout : kServerInfoLayouts)
        if (protocol >= layout.FirstProtocol)
            return layout;
    return kServerInfoLayouts[std::size(kServerInfoLayouts) - 1];
}

} // namespace orvalin
