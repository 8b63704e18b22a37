/*
 * Reads the bodies of the protocol 4 frame types from fixed-size field blocks and hands their
 * fields to a visitor. For a game-data frame, the walk calls ReadBody on the 24-byte view and then
 * ReadChannelHeader on the copied block, so the block is left at its messages. View gives that
 * view's origin and yaw to the caller. Sequence info is seven int32 values. Client data is 56
 * bytes of fields, followed by up to 8 extra bytes that are kept raw.
 */
#include "demo/DemoProtocol4Frames.h"

#include "demo/DemoReader.h"
#include "demo/FixedFields.h"

#include <algorithm>

namespace orvalin {

namespace {

// Reads three consecutive floats starting at `at`: with at = 20 it reads offsets 20, 24 and 28.
template <size_t N> void ReadFloats(const TFixedFields<N>& fields, size_t at, std::array<float, 3>& values) {
    for (size_t axis = 0; axis < 3; ++axis)
        values[axis] = fields.Float(at + 4 * axis);
}

constexpr size_t kClientDataFieldsSize = 56;

} // namespace

void THLDemoMacroChannelServerMessage::ReadBody(TStream& stream) {
    const TFixedFields<kGameDataViewSize> view(stream);
    for (size_t axis = 0; axis < 3; ++axis) {
        // For each axis the angle comes first and the origin 4 bytes after it: axis 0 at 0 and 4,
        // axis 1 at 8 and 12, axis 2 at 16 and 20.
        ViewAngles[axis] = view.Float(8 * axis);
        ViewOrigin[axis] = view.Float(8 * axis + 4);
    }
}

bool THLDemoMacroChannelServerMessage::View(TFrameView& view) const {
    // An all-zero origin is taken to mean no view was recorded, so the frame reports none.
    if (ViewOrigin == std::array<float, 3>{})
        return false;
    view.Origin = ViewOrigin;
    view.Yaw = ViewAngles[1];
    view.Entity = 0;
    return true;
}

void THLDemoMacroChannelServerMessage::ReadChannelHeader(TStream& block) {
    const TFixedFields<kChannelHeaderSize> header(block);
    // Both values are stored as read, with the top-bit flag still set.
    Sequence = header.ULong(0);
    AcknowledgedSequence = header.ULong(4);
}

void THLDemoMacroChannelServerMessage::VisitFields(TFieldVisitor& visitor) const {
    // The base class's fields come first, and the channel fields follow them.
    THLDemoMacroServerMessage::VisitFields(visitor);
    visitor.Floats("ViewAngles", ViewAngles.data(), ViewAngles.size());
    visitor.Floats("ViewOrigin", ViewOrigin.data(), ViewOrigin.size());
    visitor.UInt("Sequence", Sequence);
    visitor.UInt("AcknowledgedSequence", AcknowledgedSequence);
}

void THLDemoMacroSequenceInfo::ReadBody(TStream& stream) {
    const TFixedFields<28> fields(stream);
    // The seven int32 values sit at 4-byte steps and fill the 28 bytes exactly.
    IncomingSequence = fields.Long(0);
    IncomingAcknowledged = fields.Long(4);
    IncomingReliableAcknowledged = fields.Long(8);
    IncomingReliableSequence = fields.Long(12);
    OutgoingSequence = fields.Long(16);
    ReliableSequence = fields.Long(20);
    LastReliableSequence = fields.Long(24);
}

void THLDemoMacroSequenceInfo::VisitFields(TFieldVisitor& visitor) const {
    visitor.Int("IncomingSequence", IncomingSequence);
    visitor.Int("IncomingAcknowledged", IncomingAcknowledged);
    visitor.Int("IncomingReliableAcknowledged", IncomingReliableAcknowledged);
    visitor.Int("IncomingReliableSequence", IncomingReliableSequence);
    visitor.Int("OutgoingSequence", OutgoingSequence);
    visitor.Int("ReliableSequence", ReliableSequence);
    visitor.Int("LastReliableSequence", LastReliableSequence);
}

void THLDemoMacroClientData::ReadBody(TStream& stream) {
    // What the copy holds beyond the fields (of the copy's size, not of the
    // bytes delivered, as a read past the end gives zeros).
    const int64_t extra = stream.Size() - stream.Position() - static_cast<int64_t>(kClientDataFieldsSize);
    const TFixedFields<kClientDataFieldsSize> fields(stream);
    ReadFloats(fields, 0, Origin);
    ViewHeight = fields.Float(12);
    MaxSpeed = fields.Float(16);
    ReadFloats(fields, 20, ViewAngles);
    ReadFloats(fields, 32, PunchAngles);
    KeyBits = fields.ULong(44);
    WeaponBits = fields.ULong(48);
    Fov = fields.Float(52);
    // A 64-byte copy gives 64 - 56 = 8 extra bytes and a 56-byte copy gives 0. Anything below 0 or
    // above 8 is clamped into that range.
    Extra.Length = static_cast<uint8_t>(std::clamp<int64_t>(extra, 0, TClientDataExtra::kCapacity));
    // Bytes beyond Length stay zero rather than keeping an earlier frame's values.
    Extra.Bytes.fill(0);
    THLDemoReader::ReadRaw(stream, Extra.Bytes.data(), Extra.Length);
}

void THLDemoMacroClientData::VisitFields(TFieldVisitor& visitor) const {
    visitor.Floats("Origin", Origin.data(), Origin.size());
    visitor.Float("ViewHeight", ViewHeight);
    visitor.Float("MaxSpeed", MaxSpeed);
    visitor.Floats("ViewAngles", ViewAngles.data(), ViewAngles.size());
    visitor.Floats("PunchAngles", PunchAngles.data(), PunchAngles.size());
    visitor.UInt("KeyBits", KeyBits);
    visitor.UInt("WeaponBits", WeaponBits);
    visitor.Float("Fov", Fov);
    visitor.Bytes("Extra", Extra.View());
}

} // namespace orvalin
