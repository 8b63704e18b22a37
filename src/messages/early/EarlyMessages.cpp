/*
 * Supplies the messages of the first releases that differ from protocol 48. A table gives ids 46
 * and 48 their own wire layouts, and a few shared ids fall back to the protocol 48 layout. The
 * updateuserinfo factory clears the key hash flag, and the resource-list slice reads its entries
 * in byte mode.
 */
#include "messages/early/EarlyMessages.h"

#include "demo/DemoReader.h"

namespace orvalin {

namespace {

using R = THLDemoReader;
using W = TWire;

// The movement variables before footsteps, roll and sky colour were added.
constexpr TWireField kEarlyNewMoveVars[] = {
    {W::F32, "gravity"},           {W::F32, "stopSpeed"},   {W::F32, "maxSpeed"},
    {W::F32, "spectatorMaxSpeed"}, {W::F32, "accelerate"},  {W::F32, "airAccelerate"},
    {W::F32, "waterAccelerate"},   {W::F32, "friction"},    {W::F32, "edgeFriction"},
    {W::F32, "waterFriction"},     {W::F32, "entGravity"},  {W::F32, "bounce"},
    {W::F32, "stepSize"},          {W::F32, "maxVelocity"}, {W::F32, "zMax"},
    {W::F32, "waveHeight"},        {W::Str, "skyName"}};
// Two 32-bit values and nothing else.
constexpr TWireField kResourceRequest[] = {{W::U32, "spawnCount"}, {W::U32, "firstIndex"}};

struct TEarlyLayoutRow {
    uint8_t Id;
    TWireLayout Layout;
};

// This table is searched before kSharedLayoutIds, so an id listed in both would take its layout
// from here.
constexpr TEarlyLayoutRow kEarlyLayouts[] = {
    {46, kEarlyNewMoveVars},
    {48, kResourceRequest},
};

// The ids whose layout is the same as at protocol 48.
constexpr uint8_t kSharedLayoutIds[] = {5, 10, 25, 32};

} // namespace

TWireLayout EarlyMessageLayout(uint8_t id) {
    for (const TEarlyLayoutRow& row : kEarlyLayouts)
        if (row.Id == id)
            return row.Layout;
    for (const uint8_t shared : kSharedLayoutIds)
        if (shared == id)
            return FullMessageLayout(id);
    // Any other id gives an empty span.
    return {};
}

std::unique_ptr<THLDemoServerMessage>
MakeUserInfoWithoutHash(const THLDemoServerMessage& provisional) {
    auto message = std::make_unique<THLDemoServerMessage_13>(provisional);
    // Clearing HashOnWire is the only change from the protocol 48 message made here.
    message->HashOnWire = false;
    return message;
}

void THLDemoEarlyResourceList::ReadFromStream(TStream& stream) {
    ResourceCount = R::ReadWord(stream);
    FirstIndex = R::ReadWord(stream);
    EndIndex = R::ReadWord(stream);
    // This reads EndIndex - FirstIndex entries, or none when EndIndex <= FirstIndex, and stops at
    // the block's end. For example, with first 10, end 20 and a block holding 6 entries, 6 are
    // kept and Complete() is false.
    for (uint32_t index = FirstIndex; index < EndIndex; ++index) {
        if (stream.Position() >= stream.Size())
            return;
        TResource& resource = Resources.emplace_back();
        resource.Type = R::ReadByte(stream);
        resource.FileName = R::ReadString(stream);
        resource.Index = R::ReadWord(stream);
        resource.DownloadSize = R::ReadULong(stream);
        resource.Flags = R::ReadByte(stream);
    }
}

void THLDemoEarlyResourceList::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("resourceCount", ResourceCount);
    visitor.UInt("firstIndex", FirstIndex);
    visitor.UInt("endIndex", EndIndex);
    // The entries share protocol 48's TResource type, so its visitor lists them.
    THLDemoServerMessage_43::VisitResources(visitor, Resources);
}

} // namespace orvalin
