/*
 * Reads and reports three engine messages with bit-packed bodies: sound, pings and the resource
 * list. Each ReadFull opens a TBitPart over the context, reads through its reader and calls
 * Finish. The resource list is walked only to reach its end, and its bits are kept so Body can
 * decode them again when the message is visited. ReadResourceList serves both passes, either
 * filling a body or discarding what it reads.
 */
#include "messages/full/FullBitMessages.h"

#include "demo/FieldVisitor.h"

#include <string>
#include <string_view>

namespace orvalin {

namespace {

// Gives a view of the raw bytes with no copy, valid only while the array lives.
std::string_view AsText(const uint8_t* bytes, size_t count) {
    return {reinterpret_cast<const char*>(bytes), count};
}

} // namespace

// ---- id 6, sound

void THLDemoServerMessage_6::ReadFull(TFullReadContext& context) {
    TBitPart part(context);
    TBitReader& bits = part.Reader();
    // Flags decide which optional fields follow, and the order of the reads is fixed. A field
    // whose flag is clear keeps its default value.
    Flags = static_cast<uint16_t>(bits.ReadBits(9));
    if (Flags & kVolume)
        Volume = static_cast<uint8_t>(bits.ReadBits(8));
    if (Flags & kAttenuation)
        Attenuation = static_cast<uint8_t>(bits.ReadBits(8));
    Channel = static_cast<uint8_t>(bits.ReadBits(3));
    Entity = static_cast<uint16_t>(bits.ReadBits(11));
    // kLongIndex widens the index from 8 to 16 bits.
    SoundIndex = static_cast<uint16_t>(bits.ReadBits(Flags & kLongIndex ? 16 : 8));
    bits.ReadVec3Coord(Origin);
    if (Flags & kPitch)
        Pitch = static_cast<uint8_t>(bits.ReadBits(8));
    part.Finish();
}

void THLDemoServerMessage_6::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("flags", Flags);
    if (Flags & kVolume)
        visitor.UInt("volume", Volume);
    if (Flags & kAttenuation)
        visitor.UInt("attenuation", Attenuation);
    visitor.UInt("channel", Channel);
    visitor.UInt("entity", Entity);
    // The same stored value is reported under a different key when kSentence is set.
    visitor.UInt(Flags & kSentence ? "sentenceIndex" : "soundIndex", SoundIndex);
    visitor.Floats("origin", Origin, 3);
    if (Flags & kPitch)
        visitor.UInt("pitch", Pitch);
}

// ---- id 17, pings

void THLDemoServerMessage_17::ReadFull(TFullReadContext& context) {
    TBitPart part(context);
    TBitReader& bits = part.Reader();
    // Past the block the "another entry" bit reads 0, which ends the list.
    while (bits.ReadBit()) {
        TPing& ping = Pings.emplace_back();
        ping.Slot = static_cast<uint8_t>(bits.ReadBits(5));
        ping.Ping = static_cast<uint16_t>(bits.ReadBits(12));
        ping.Loss = static_cast<uint8_t>(bits.ReadBits(7));
    }
    part.Finish();
}

void THLDemoServerMessage_17::VisitFields(TFieldVisitor& visitor) const {
    visitor.BeginObject("pings");
    for (const TPing& ping : Pings) {
        // Entries are keyed by slot, so two entries for the same slot produce repeated keys.
        visitor.BeginObject(std::to_string(ping.Slot));
        visitor.UInt("ping", ping.Ping);
        visitor.UInt("loss", ping.Loss);
        visitor.EndObject();
    }
    visitor.EndObject();
}

// ---- id 43, resourcelist

namespace {

// The resources and consistency list of a resourcelist body, each kept in out
// unless it is null.
void ReadResourceList(TBitReader& bits, THLDemoServerMessage_43::TBody* out) {
    // When out is null, a scratch entry takes the values so the same bits are still consumed.
    THLDemoServerMessage_43::TResource skipped;
    const uint32_t count = bits.ReadBits(12);
    // The overrun check stops a large 12-bit count from looping on past the block.
    for (uint32_t i = 0; i < count && !bits.Overrun(); ++i) {
        THLDemoServerMessage_43::TResource& resource = out ? out->Resources.emplace_back() : skipped;
        resource.Type = static_cast<uint8_t>(bits.ReadBits(4));
        if (out)
            resource.FileName = bits.ReadString();
        else
            bits.SkipString();
        resource.Index = static_cast<uint16_t>(bits.ReadBits(12));
        resource.DownloadSize = bits.ReadBits(24);
        resource.Flags = static_cast<uint8_t>(bits.ReadBits(3));
        // Flag 4 marks a custom resource, which carries a 16-byte hash.
        resource.HasHash = (resource.Flags & 4) != 0;
        if (resource.HasHash)
            for (uint8_t& byte : resource.Hash)
                byte = static_cast<uint8_t>(bits.ReadBits(8));
        resource.HasReserved = bits.ReadBit();
        if (resource.HasReserved)
            for (uint8_t& byte : resource.Reserved)
                byte = static_cast<uint8_t>(bits.ReadBits(8));
    }
    // One bit says whether a consistency list follows. Each entry is then preceded by a continue
    // bit and is either a 5-bit step from the previous index or an absolute 10-bit index. Example:
    // absolute 100 followed by a step of 3 gives 103.
    if (bits.ReadBit()) {
        uint32_t index = 0;
        while (bits.ReadBit()) {
            if (bits.ReadBit())
                index += bits.ReadBits(5); // a step from the previous index
            else
                index = bits.ReadBits(10);
            if (out)
                out->Consistency.push_back(static_cast<uint16_t>(index));
        }
    }
}

} // namespace

void THLDemoServerMessage_43::ReadFull(TFullReadContext& context) {
    TBitPart part(context);
    // The first pass only moves to the end of the body so Finish can check it. The body bits are
    // then kept for later decoding.
    ReadResourceList(part.Reader(), nullptr);
    part.Finish();
    Kept = part.Keep();
}

THLDemoServerMessage_43::TBody THLDemoServerMessage_43::Body() const {
    TBody body;
    // Reads from a fresh reader over the kept bits, so Body can be const and can be called any
    // number of times.
    TBitReader bits = Kept.Reader();
    ReadResourceList(bits, &body);
    return body;
}

void THLDemoServerMessage_43::VisitResources(TFieldVisitor& visitor,
                                             const std::vector<TResource>& resources) {
    visitor.BeginObject("resources");
    for (size_t i = 0; i < resources.size(); ++i) {
        const TResource& resource = resources[i];
        visitor.BeginObject(std::to_string(i));
        visitor.UInt("type", resource.Type);
        visitor.Text("fileName", resource.FileName);
        visitor.UInt("index", resource.Index);
        visitor.UInt("downloadSize", resource.DownloadSize);
        visitor.UInt("flags", resource.Flags);
        if (resource.HasHash)
            visitor.Bytes("hash", AsText(resource.Hash.data(), resource.Hash.size()));
        if (resource.HasReserved)
            visitor.Bytes("reserved", AsText(resource.Reserved.data(), resource.Reserved.size()));
        visitor.EndObject();
    }
    visitor.EndObject();
}

void THLDemoServerMessage_43::VisitFields(TFieldVisitor& visitor) const {
    // The body is decoded anew on every visit.
    const TBody body = Body();
    VisitResources(visitor, body.Resources);
    // The indexes are widened to int64 because Ints takes that type.
    std::vector<int64_t> indexes(body.Consistency.begin(), body.Consistency.end());
    visitor.Ints("consistency", indexes.data(), indexes.size());
}

} // namespace orvalin
