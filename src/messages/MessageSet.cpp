#include "messages/MessageSet.h"

#include <iterator>

namespace orvalin {

namespace {

struct TMessageSetRow {
    uint32_t FirstProtocol;
    TMessageSet Set;
};

// Newest first; the first row whose FirstProtocol the protocol reaches holds.
constexpr TMessageSetRow kMessageSets[] = {
    {44, TMessageSet::Current},
    {43, TMessageSet::Protocol43},
    {0, TMessageSet::Early},
};

} // namespace

TMessageSet MessageSetFor(uint32_t protocol) {
    for (const TMessageSetRow& row : kMessageSets)
        if (protocol >= row.FirstProtocol)
            return row.Set;
    return kMessageSets[std::size(kMessageSets) - 1].Set;
}

} // namespace orvalin
