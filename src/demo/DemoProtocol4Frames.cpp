#include "demo/DemoProtocol4Frames.h"

#include "demo/DemoReader.h"

namespace orvalin {

namespace {

void ReadFloats(TStream& stream, std::array<float, 3>& values) {
    for (float& value : values)
        value = THLDemoReader::ReadFloat(stream);
}

} // namespace

void THLDemoMacroChannelServerMessage::ReadBody(TStream& stream) {
    for (size_t axis = 0; axis < 3; ++axis) {
        ViewAngles[axis] = THLDemoReader::ReadFloat(stream);
        ViewOrigin[axis] = THLDemoReader::ReadFloat(stream);
    }
}

void THLDemoMacroChannelServerMessage::ReadChannelHeader(TStream& block) {
    Sequence = THLDemoReader::ReadULong(block);
    AcknowledgedSequence = THLDemoReader::ReadULong(block);
}

void THLDemoMacroChannelServerMessage::VisitFields(TFieldVisitor& visitor) const {
    THLDemoMacroServerMessage::VisitFields(visitor);
    visitor.Floats("ViewAngles", ViewAngles.data(), ViewAngles.size());
    visitor.Floats("ViewOrigin", ViewOrigin.data(), ViewOrigin.size());
    visitor.UInt("Sequence", Sequence);
    visitor.UInt("AcknowledgedSequence", AcknowledgedSequence);
}

void THLDemoMacroSequenceInfo::ReadBody(TStream& stream) {
    for (int32_t* field : {&IncomingSequence, &IncomingAcknowledged, &IncomingReliableAcknowledged,
                           &IncomingReliableSequence, &OutgoingSequence, &ReliableSequence,
                           &LastReliableSequence})
        *field = THLDemoReader::ReadLong(stream);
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
    ReadFloats(stream, Origin);
    ViewHeight = THLDemoReader::ReadFloat(stream);
    MaxSpeed = THLDemoReader::ReadFloat(stream);
    ReadFloats(stream, ViewAngles);
    ReadFloats(stream, PunchAngles);
    KeyBits = THLDemoReader::ReadULong(stream);
    WeaponBits = THLDemoReader::ReadULong(stream);
    Fov = THLDemoReader::ReadFloat(stream);
    Extra = THLDemoReader::ReadFixedString(stream, stream.Size() - stream.Position());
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
    visitor.Bytes("Extra", Extra);
}

} // namespace orvalin
