/*
 * Decodes the body of the temp_entity message. ReadTempEntity reads the type byte and stops there
 * for types of 128 or more. For other types, CreateTempEntityEvent picks a zero-filled event class
 * with EventType set, and the event's ReadFromStream reads its fixed layout. The base
 * ReadFromStream throws, so a type with a class but no decoder (117) fails with the same text as a
 * type with no class at all. Each VisitFields calls the base first, so "eventType" leads, and then
 * lists the fields in read order. Shared helpers read fixed-size arrays and the twelve-byte beam
 * tail common to the three beam types.
 */
#include "messages/plain/TempEntities.h"

#include "demo/DemoError.h"
#include "demo/DemoReader.h"

namespace orvalin {

namespace {
using R = THLDemoReader;

// Shared by the base ReadFromStream and ReadTempEntity, so both failure paths produce identical
// text.
std::string UnhandledText(uint8_t type) { return "Unhandled entity_event: " + std::to_string(type); }

// Reads N signed 16-bit values in order; a three-element coordinate takes 6 bytes.
template <size_t N> void ReadShorts(TStream& stream, std::array<int16_t, N>& values) {
    for (auto& value : values)
        value = R::ReadShort(stream);
}

template <size_t N> void ReadBytes(TStream& stream, std::array<uint8_t, N>& values) {
    for (auto& value : values)
        value = R::ReadByte(stream);
}

// Widens each element to int64_t, so that both int16_t coordinates and uint8_t colours go through
// the visitor's single Ints call.
template <class T, size_t N> void VisitInts(TFieldVisitor& visitor, std::string_view key,
                                            const std::array<T, N>& values) {
    std::array<int64_t, N> wide{};
    for (size_t i = 0; i < N; ++i)
        wide[i] = values[i];
    visitor.Ints(key, wide.data(), N);
}

// The beam fields that follow the sprite index in all three beam types.
template <class Beam> void ReadBeamTail(TStream& stream, Beam& beam) {
    // The tail is 12 bytes: 2 for the sprite, 5 single bytes, 3 colour bytes and 2 more. This
    // gives BEAMPOINTS 6 + 6 + 12 = 24 bytes, BEAMENTPOINT 2 + 6 + 12 = 20 bytes and BEAMENTS 2 +
    // 2 + 12 = 16 bytes.
    beam.SpriteIndex = R::ReadShort(stream);
    beam.StartFrame = R::ReadByte(stream);
    beam.FrameRate = R::ReadByte(stream);
    beam.Life = R::ReadByte(stream);
    beam.Width = R::ReadByte(stream);
    beam.Noise = R::ReadByte(stream);
    ReadBytes(stream, beam.Color);
    beam.Brightness = R::ReadByte(stream);
    beam.ScrollSpeed = R::ReadByte(stream);
}

// Keys follow the same order as ReadBeamTail reads the fields.
template <class Beam> void VisitBeamTail(TFieldVisitor& visitor, const Beam& beam) {
    visitor.Int("spriteIndex", beam.SpriteIndex);
    visitor.UInt("startFrame", beam.StartFrame);
    visitor.UInt("frameRate", beam.FrameRate);
    visitor.UInt("life", beam.Life);
    visitor.UInt("width", beam.Width);
    visitor.UInt("noise", beam.Noise);
    VisitInts(visitor, "color", beam.Color);
    visitor.UInt("brightness", beam.Brightness);
    visitor.UInt("scrollSpeed", beam.ScrollSpeed);
}

// Default construction leaves every field at its zero initialiser.
template <class Event> std::unique_ptr<THLDemoTempEntityEvent> Make() {
    return std::make_unique<Event>();
}

struct TTempEntityClass {
    uint8_t Type;
    std::unique_ptr<THLDemoTempEntityEvent> (*Create)();
};

// Searched in this order.
constexpr TTempEntityClass kTempEntityClasses[] = {
    {0, &Make<THLDemoTempEntityEvent_BEAMPOINTS>},
    {1, &Make<THLDemoTempEntityEvent_BEAMENTPOINT>},
    {8, &Make<THLDemoTempEntityEvent_BEAMENTS>},
    {13, &Make<THLDemoTempEntityEvent_BSPDECAL>},
    {117, &Make<THLDemoTempEntityEvent_WORLDDECALHIGH>},
    {29, &Make<THLDemoTempEntityEvent_TEXTMESSAGE>},
    {124, &Make<THLDemoTempEntityEvent_PLAYERATTACHMENT>},
};
} // namespace

// Among the shown classes, only WORLDDECALHIGH (type 117) lacks an override, so reading that type
// lands here and throws.
void THLDemoTempEntityEvent::ReadFromStream(TStream& /*stream*/) {
    throw EDemoReadError(UnhandledText(EventType));
}

void THLDemoTempEntityEvent::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("eventType", EventType);
}

void THLDemoTempEntityEvent_BEAMPOINTS::ReadFromStream(TStream& stream) {
    ReadShorts(stream, Start);
    ReadShorts(stream, End);
    ReadBeamTail(stream, *this);
}

void THLDemoTempEntityEvent_BEAMPOINTS::VisitFields(TFieldVisitor& visitor) const {
    THLDemoTempEntityEvent::VisitFields(visitor);
    VisitInts(visitor, "start", Start);
    VisitInts(visitor, "end", End);
    VisitBeamTail(visitor, *this);
}

// The start entity is an unsigned word, while the end point is three signed shorts.
void THLDemoTempEntityEvent_BEAMENTPOINT::ReadFromStream(TStream& stream) {
    StartEntity = R::ReadWord(stream);
    ReadShorts(stream, End);
    ReadBeamTail(stream, *this);
}

void THLDemoTempEntityEvent_BEAMENTPOINT::VisitFields(TFieldVisitor& visitor) const {
    THLDemoTempEntityEvent::VisitFields(visitor);
    visitor.UInt("startEntity", StartEntity);
    VisitInts(visitor, "end", End);
    VisitBeamTail(visitor, *this);
}

void THLDemoTempEntityEvent_BEAMENTS::ReadFromStream(TStream& stream) {
    StartEntity = R::ReadWord(stream);
    EndEntity = R::ReadWord(stream);
    ReadBeamTail(stream, *this);
}

void THLDemoTempEntityEvent_BEAMENTS::VisitFields(TFieldVisitor& visitor) const {
    THLDemoTempEntityEvent::VisitFields(visitor);
    visitor.UInt("startEntity", StartEntity);
    visitor.UInt("endEntity", EndEntity);
    VisitBeamTail(visitor, *this);
}

// The body is 6 + 2 + 2 = 10 bytes. It grows to 12 only when EntityIndex is positive; a zero or
// negative index leaves ModelIndex at 0, and VisitFields still reports it.
void THLDemoTempEntityEvent_BSPDECAL::ReadFromStream(TStream& stream) {
    ReadShorts(stream, Position);
    TextureIndex = R::ReadShort(stream);
    EntityIndex = R::ReadShort(stream);
    // A decal on the world (entity 0) carries no model index.
    if (EntityIndex > 0)
        ModelIndex = R::ReadShort(stream);
}

void THLDemoTempEntityEvent_BSPDECAL::VisitFields(TFieldVisitor& visitor) const {
    THLDemoTempEntityEvent::VisitFields(visitor);
    VisitInts(visitor, "position", Position);
    visitor.Int("textureIndex", TextureIndex);
    visitor.Int("entityIndex", EntityIndex);
    visitor.Int("modelIndex", ModelIndex);
}

// The fixed part is 1 + 2 + 2 + 1 + 4 + 4 + 4 × 2 = 22 bytes, and the text follows it.
void THLDemoTempEntityEvent_TEXTMESSAGE::ReadFromStream(TStream& stream) {
    Channel = R::ReadByte(stream);
    X = R::ReadShort(stream);
    Y = R::ReadShort(stream);
    Effect = R::ReadByte(stream);
    ReadBytes(stream, Color1);
    ReadBytes(stream, Color2);
    FadeIn = R::ReadWord(stream);
    FadeOut = R::ReadWord(stream);
    HoldTime = R::ReadWord(stream);
    FxTime = R::ReadWord(stream);
    Text = R::ReadString(stream);
}

void THLDemoTempEntityEvent_TEXTMESSAGE::VisitFields(TFieldVisitor& visitor) const {
    THLDemoTempEntityEvent::VisitFields(visitor);
    visitor.UInt("channel", Channel);
    visitor.Int("x", X);
    visitor.Int("y", Y);
    visitor.UInt("effect", Effect);
    VisitInts(visitor, "color1", Color1);
    VisitInts(visitor, "color2", Color2);
    visitor.UInt("fadeIn", FadeIn);
    visitor.UInt("fadeOut", FadeOut);
    visitor.UInt("holdTime", HoldTime);
    visitor.UInt("fxTime", FxTime);
    visitor.Text("text", Text);
}

// 1 + 2 + 2 + 2 = 7 bytes, with the entity index held in a single byte.
void THLDemoTempEntityEvent_PLAYERATTACHMENT::ReadFromStream(TStream& stream) {
    EntityIndex = R::ReadByte(stream);
    VerticalOffset = R::ReadShort(stream);
    ModelIndex = R::ReadShort(stream);
    Life = R::ReadShort(stream);
}

void THLDemoTempEntityEvent_PLAYERATTACHMENT::VisitFields(TFieldVisitor& visitor) const {
    THLDemoTempEntityEvent::VisitFields(visitor);
    visitor.UInt("entityIndex", EntityIndex);
    visitor.Int("verticalOffset", VerticalOffset);
    visitor.Int("modelIndex", ModelIndex);
    visitor.Int("life", Life);
}

// A linear search over seven distinct types, so at most one entry can match. EventType is set here
// because the event decoders never read the type byte themselves.
std::unique_ptr<THLDemoTempEntityEvent> CreateTempEntityEvent(uint8_t type) {
    for (const auto& entry : kTempEntityClasses) {
        if (entry.Type == type) {
            auto event = entry.Create();
            event->EventType = type;
            return event;
        }
    }
    return nullptr;
}

// The type is stored even when no event follows. For example, type 200 returns after one byte with
// Event empty; type 5 has no class and throws "Unhandled entity_event: 5"; type 117 gets an event
// whose read then throws.
void THLDemoServerMessage_23::ReadTempEntity(TStream& stream) {
    EntityType = R::ReadByte(stream);
    // Types of 128 or more are taken as a message of one byte.
    if (EntityType >= 128)
        return;
    Event = CreateTempEntityEvent(EntityType);
    if (!Event)
        throw EDemoReadError(UnhandledText(EntityType));
    Event->ReadFromStream(stream);
}

// An empty Event, which is the case for types of 128 or more, is reported as a null "event" rather
// than an empty object.
void THLDemoServerMessage_23::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("entityType", EntityType);
    if (!Event) {
        visitor.Null("event");
        return;
    }
    visitor.BeginObject("event");
    Event->VisitFields(visitor);
    visitor.EndObject();
}

} // namespace orvalin
