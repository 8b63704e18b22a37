#pragma once
// The message that ends a block unclaimed: its id could not be placed, so
// nothing after it can be read. Nearly every block of some recordings ends
// with one, so its name keeps no text of its own: the note with its offset is
// made each time the name is shown.

#include "demo/ServerMessage.h"

#include <cstdint>
#include <string>

namespace orvalin {

// The note shown after the name of a message that ends its block unclaimed:
// " - unknown message at 0x1a2b".
std::string UnknownMessageNote(uint32_t offset);

class THLDemoUnplacedMessage : public THLDemoServerMessage {
public:
    // Takes over Name (the id's or the announced name), Offset and Id.
    explicit THLDemoUnplacedMessage(THLDemoServerMessage&& provisional)
        : THLDemoServerMessage(std::move(provisional)) {}
    std::string ShownName() const override;
};

} // namespace orvalin
