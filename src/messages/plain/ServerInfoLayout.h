#pragma once
// Which fields a serverinfo message carries at its protocol. The first
// releases send a 4-byte checksum of the client library in place of its MD5,
// the map's title in place of the map cycle and, before protocol 40, no game
// directory; host name and extra tail came later.

#include <cstddef>
#include <cstdint>

namespace orvalin {

struct TServerInfoLayout {
    uint32_t FirstProtocol;   // the layout holds from this protocol up to the next row's
    size_t ClientDllHashSize; // bytes of the client library's hash (MD5) or checksum
    bool GameDir;
    bool HostName;
    bool MapCycle;  // else the map's title follows the map file name
    bool ExtraFlag; // the flag byte (and the extra tail it announces)
};

const TServerInfoLayout& ServerInfoLayoutFor(uint32_t protocol);

} // namespace orvalin
