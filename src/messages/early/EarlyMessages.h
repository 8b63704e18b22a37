#pragma once
// Engine messages of the first releases (network protocol 42 and below) whose
// ids or bodies differ from protocol 48: the resource list in byte mode (id
// 45), and the short movement variables (46) and the resource request (48) as
// wire layouts. The other ids these protocols share with 48 keep their classes.

#include "messages/full/FullBitMessages.h"
#include "messages/full/FullByteMessages.h"
#include "messages/full/FullLayout.h"
#include "messages/plain/EngineMessages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvalin {

// id 45 of the first releases: one slice of the resource list, sent over
// several blocks; the client asks for the next slice after each.
class THLDemoEarlyResourceList : public THLDemoEngineMessage {
public:
    // Byte mode has no hash or reserved data.
    using TResource = THLDemoServerMessage_43::TResource;
    uint16_t ResourceCount = 0; // of the whole list
    uint16_t FirstIndex = 0;    // of this slice
    uint16_t EndIndex = 0;      // one past the slice's last
    std::vector<TResource> Resources;

    using THLDemoEngineMessage::THLDemoEngineMessage;
    // Every entry the slice announces was read (a block that ends inside the
    // list reads no more of them).
    bool Complete() const {
        return Resources.size() == (EndIndex > FirstIndex ? size_t{EndIndex} - FirstIndex : 0);
    }
    void ReadFromStream(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

// The wire layout of an id of the first releases read as a plain field list
// (setview, setangle, signonnum, cdtrack, newmovevars, resourcerequest), or
// an empty span.
TWireLayout EarlyMessageLayout(uint8_t id);

// Makes the layout message of such an id from the provisional message.
template <uint8_t Id>
std::unique_ptr<THLDemoServerMessage> MakeEarlyLayout(const THLDemoServerMessage& provisional) {
    return std::make_unique<THLDemoFullLayoutMessage>(provisional, EarlyMessageLayout(Id));
}

// Makes the updateuserinfo of protocol 43 and below: no key hash on the wire.
std::unique_ptr<THLDemoServerMessage>
MakeUserInfoWithoutHash(const THLDemoServerMessage& provisional);

} // namespace orvalin
