/*
 * Decodes the body of a temp_entity message in full mode: a type byte picks an event, and that
 * event reads the rest of the body. Type 29 gets a text-message class that reads its effect time
 * only for effect 2. The types in kOwnClassTypes are made by the plain CreateTempEntityEvent.
 * Every other type is looked up in kTempEntityLayouts, whose wire layout ReadWireFields reads into
 * Values and VisitWireFields reports in the same order. A type found in none of these yields no
 * event, and ReadFull then marks the message as one that cannot be placed.
 */
#include "messages/full/FullTempEntities.h"

#include "demo/DemoReader.h"
#include "demo/FieldVisitor.h"

namespace orvalin {

namespace {

using R = THLDemoReader;
using W = TWire;

// The beam fields after the sprite index.
#define ORVALIN_BEAM_TAIL                                                                  \
    {W::U8, "startFrame"}, {W::U8, "frameRate"}, {W::U8, "life"}, {W::U8, "width"},        \
        {W::U8, "noise"}, {W::U8, "color", 3}, {W::U8, "brightness"}, {W::U8, "scrollSpeed"}

// Each layout lists its fields in wire order, and the trailing number gives how many values of
// that type follow under the one key. GUNSHOT, TAREXPLOSION, SPARKS, LAVASPLASH and TELEPORT share
// this layout, so their bodies are three coordinates and nothing more.
constexpr TWireField kPosition[] = {{W::Coord, "position", 3}};
constexpr TWireField kExplosion[] = {{W::Coord, "position", 3}, {W::U16, "spriteIndex"},
                                     {W::U8, "scale"}, {W::U8, "frameRate"}, {W::U8, "flags"}};
constexpr TWireField kSmoke[] = {{W::Coord, "position", 3}, {W::U16, "spriteIndex"},
                                 {W::U8, "scale"}, {W::U8, "frameRate"}};
// TRACER and SHOWLINE share this start and end pair.
constexpr TWireField kLine[] = {{W::Coord, "start", 3}, {W::Coord, "end", 3}};
constexpr TWireField kLightning[] = {{W::Coord, "start", 3}, {W::Coord, "end", 3}, {W::U8, "life"},
                                     {W::U8, "width"}, {W::U8, "noise"}, {W::U16, "modelIndex"}};
constexpr TWireField kExplosion2[] = {{W::Coord, "position", 3}, {W::U8, "startColor"},
                                      {W::U8, "colorCount"}};
constexpr TWireField kImplosion[] = {{W::Coord, "position", 3}, {W::U8, "radius"},
                                     {W::U8, "count"}, {W::U8, "life"}};
constexpr TWireField kSpriteTrail[] = {{W::Coord, "start", 3}, {W::Coord, "end", 3},
                                       {W::U16, "spriteIndex"}, {W::U8, "count"}, {W::U8, "life"},
                                       {W::U8, "scale"}, {W::U8, "velocity"}, {W::U8, "randomness"}};
constexpr TWireField kSprite[] = {{W::Coord, "position", 3}, {W::U16, "spriteIndex"},
                                  {W::U8, "scale"}, {W::U8, "brightness"}};
constexpr TWireField kBeamSprite[] = {{W::Coord, "start", 3}, {W::Coord, "end", 3},
                                      {W::U16, "beamSpriteIndex"}, {W::U16, "endSpriteIndex"}};
// BEAMTORUS, BEAMDISK and BEAMCYLINDER all read this layout: two coordinate triples, a sprite
// word, then the beam tail macro, whose three-byte color makes the tail ten bytes.
constexpr TWireField kBeamTorus[] = {{W::Coord, "center", 3}, {W::Coord, "axis", 3},
                                     {W::U16, "spriteIndex"}, ORVALIN_BEAM_TAIL};
constexpr TWireField kBeamFollow[] = {{W::U16, "entity"}, {W::U16, "spriteIndex"}, {W::U8, "life"},
                                      {W::U8, "width"}, {W::U8, "color", 3}, {W::U8, "brightness"}};
constexpr TWireField kGlowSprite[] = {{W::Coord, "position", 3}, {W::U16, "modelIndex"},
                                      {W::U8, "life"}, {W::U8, "scale"}, {W::U8, "brightness"}};
// The same beam tail as the torus, but the beam is anchored to two entity words instead of two
// coordinate triples.
constexpr TWireField kBeamRing[] = {{W::U16, "startEntity"}, {W::U16, "endEntity"},
                                    {W::U16, "spriteIndex"}, ORVALIN_BEAM_TAIL};
constexpr TWireField kStreakSplash[] = {{W::Coord, "origin", 3}, {W::Coord, "direction", 3},
                                        {W::U8, "color"}, {W::U16, "count"}, {W::U16, "speed"},
                                        {W::U16, "randomVelocity"}};
constexpr TWireField kDLight[] = {{W::Coord, "position", 3}, {W::U8, "radius"}, {W::U8, "color", 3},
                                  {W::U8, "life"}, {W::U8, "decay"}};
// Here radius and decay are single coordinates rather than bytes, unlike DLIGHT.
constexpr TWireField kELight[] = {{W::U16, "entity"}, {W::Coord, "position", 3}, {W::Coord, "radius"},
                                  {W::U8, "color", 3}, {W::U8, "life"}, {W::Coord, "decay"}};
// LINE and BOX read the same body.
constexpr TWireField kBox[] = {{W::Coord, "start", 3}, {W::Coord, "end", 3}, {W::U16, "life"},
                               {W::U8, "color", 3}};
constexpr TWireField kKillBeam[] = {{W::U16, "entity"}};
constexpr TWireField kLargeFunnel[] = {{W::Coord, "position", 3}, {W::U16, "spriteIndex"},
                                       {W::U16, "flags"}};
// BLOODSTREAM and BLOOD read the same body.
constexpr TWireField kBloodStream[] = {{W::Coord, "origin", 3}, {W::Coord, "direction", 3},
                                       {W::U8, "color"}, {W::U8, "speed"}};
// DECAL and DECALHIGH read the same body.
constexpr TWireField kDecal[] = {{W::Coord, "position", 3}, {W::U8, "textureIndex"},
                                 {W::U16, "entity"}};
constexpr TWireField kFizz[] = {{W::U16, "entity"}, {W::U16, "spriteIndex"}, {W::U8, "density"}};
constexpr TWireField kModel[] = {{W::Coord, "origin", 3}, {W::Coord, "velocity", 3},
                                 {W::Angle8, "yaw"}, {W::U16, "modelIndex"},
                                 {W::U8, "bounceSound"}, {W::U8, "life"}};
constexpr TWireField kExplodeModel[] = {{W::Coord, "origin", 3}, {W::Coord, "velocity"},
                                        {W::U16, "modelIndex"}, {W::U16, "count"}, {W::U8, "life"}};
constexpr TWireField kBreakModel[] = {{W::Coord, "origin", 3}, {W::Coord, "size", 3},
                                      {W::Coord, "velocity", 3}, {W::U8, "randomVelocity"},
                                      {W::U16, "modelIndex"}, {W::U8, "count"}, {W::U8, "life"},
                                      {W::U8, "flags"}};
constexpr TWireField kGunshotDecal[] = {{W::Coord, "position", 3}, {W::U16, "entity"},
                                        {W::U8, "decalIndex"}};
constexpr TWireField kSpriteSpray[] = {{W::Coord, "origin", 3}, {W::Coord, "direction", 3},
                                       {W::U16, "spriteIndex"}, {W::U8, "count"}, {W::U8, "speed"},
                                       {W::U8, "noise"}};
constexpr TWireField kArmorRicochet[] = {{W::Coord, "position", 3}, {W::U8, "scale"}};
constexpr TWireField kPlayerDecal[] = {{W::U8, "player"}, {W::Coord, "position", 3},
                                       {W::U16, "entity"}, {W::U8, "decalIndex"}};
// BUBBLES and BUBBLETRAIL read the same body.
constexpr TWireField kBubbles[] = {{W::Coord, "mins", 3}, {W::Coord, "maxs", 3},
                                   {W::Coord, "height"}, {W::U16, "modelIndex"}, {W::U8, "count"},
                                   {W::Coord, "speed"}};
constexpr TWireField kBloodSprite[] = {{W::Coord, "position", 3}, {W::U16, "spraySpriteIndex"},
                                       {W::U16, "dropSpriteIndex"}, {W::U8, "color"},
                                       {W::U8, "scale"}};
// WORLDDECAL and WORLDDECALHIGH read the same body.
constexpr TWireField kWorldDecal[] = {{W::Coord, "position", 3}, {W::U8, "textureIndex"}};
constexpr TWireField kProjectile[] = {{W::Coord, "origin", 3}, {W::Coord, "velocity", 3},
                                      {W::U16, "modelIndex"}, {W::U8, "life"}, {W::U8, "owner"}};
constexpr TWireField kSpray[] = {{W::Coord, "origin", 3}, {W::Coord, "direction", 3},
                                 {W::U16, "modelIndex"}, {W::U8, "count"}, {W::U8, "speed"},
                                 {W::U8, "noise"}, {W::U8, "renderMode"}};
constexpr TWireField kPlayerSprites[] = {{W::U16, "player"}, {W::U16, "spriteIndex"},
                                         {W::U8, "count"}, {W::U8, "variance"}};
constexpr TWireField kParticleBurst[] = {{W::Coord, "position", 3}, {W::U16, "radius"},
                                         {W::U8, "color"}, {W::U8, "duration"}};
constexpr TWireField kFireField[] = {{W::Coord, "position", 3}, {W::U16, "radius"},
                                     {W::U16, "modelIndex"}, {W::U8, "count"}, {W::U8, "flags"},
                                     {W::U8, "duration"}};
constexpr TWireField kKillPlayerAttachments[] = {{W::U8, "player"}};
constexpr TWireField kMultiGunshot[] = {{W::Coord, "origin", 3}, {W::Coord, "direction", 3},
                                        {W::Coord, "noise", 2}, {W::U8, "count"},
                                        {W::U8, "decalIndex"}};
constexpr TWireField kUserTracer[] = {{W::Coord, "origin", 3}, {W::Coord, "velocity", 3},
                                      {W::U8, "life"}, {W::U8, "color"}, {W::U8, "length"}};

#undef ORVALIN_BEAM_TAIL

// One row maps a type byte to its name and layout. A row with an empty layout, as for BEAM and
// BEAMHOSE, still produces an event, which reads no bytes, so these types are placed instead of
// being rejected.
struct TTempEntityLayoutRow {
    uint8_t Type;
    const char* Name;
    TWireLayout Layout;
};

// Types with a class of their own (0, 1, 8, 13, 29, 124) are not listed.
// 16 and 26 are obsolete and carry no body.
const TTempEntityLayoutRow kTempEntityLayouts[] = {
    {2, "GUNSHOT", kPosition},
    {3, "EXPLOSION", kExplosion},
    {4, "TAREXPLOSION", kPosition},
    {5, "SMOKE", kSmoke},
    {6, "TRACER", kLine},
    {7, "LIGHTNING", kLightning},
    {9, "SPARKS", kPosition},
    {10, "LAVASPLASH", kPosition},
    {11, "TELEPORT", kPosition},
    {12, "EXPLOSION2", kExplosion2},
    {14, "IMPLOSION", kImplosion},
    {15, "SPRITETRAIL", kSpriteTrail},
    {16, "BEAM", {}},
    {17, "SPRITE", kSprite},
    {18, "BEAMSPRITE", kBeamSprite},
    {19, "BEAMTORUS", kBeamTorus},
    {20, "BEAMDISK", kBeamTorus},
    {21, "BEAMCYLINDER", kBeamTorus},
    {22, "BEAMFOLLOW", kBeamFollow},
    {23, "GLOWSPRITE", kGlowSprite},
    {24, "BEAMRING", kBeamRing},
    {25, "STREAK_SPLASH", kStreakSplash},
    {26, "BEAMHOSE", {}},
    {27, "DLIGHT", kDLight},
    {28, "ELIGHT", kELight},
    {30, "LINE", kBox},
    {31, "BOX", kBox},
    {99, "KILLBEAM", kKillBeam},
    {100, "LARGEFUNNEL", kLargeFunnel},
    {101, "BLOODSTREAM", kBloodStream},
    {102, "SHOWLINE", kLine},
    {103, "BLOOD", kBloodStream},
    {104, "DECAL", kDecal},
    {105, "FIZZ", kFizz},
    {106, "MODEL", kModel},
    {107, "EXPLODEMODEL", kExplodeModel},
    {108, "BREAKMODEL", kBreakModel},
    {109, "GUNSHOTDECAL", kGunshotDecal},
    {110, "SPRITE_SPRAY", kSpriteSpray},
    {111, "ARMOR_RICOCHET", kArmorRicochet},
    {112, "PLAYERDECAL", kPlayerDecal},
    {113, "BUBBLES", kBubbles},
    {114, "BUBBLETRAIL", kBubbles},
    {115, "BLOODSPRITE", kBloodSprite},
    {116, "WORLDDECAL", kWorldDecal},
    {117, "WORLDDECALHIGH", kWorldDecal},
    {118, "DECALHIGH", kDecal},
    {119, "PROJECTILE", kProjectile},
    {120, "SPRAY", kSpray},
    {121, "PLAYERSPRITES", kPlayerSprites},
    {122, "PARTICLEBURST", kParticleBurst},
    {123, "FIREFIELD", kFireField},
    {125, "KILLPLAYERATTACHMENTS", kKillPlayerAttachments},
    {126, "MULTIGUNSHOT", kMultiGunshot},
    {127, "USERTRACER", kUserTracer},
};

// Types whose class decodes them completely in both modes.
constexpr uint8_t kOwnClassTypes[] = {0, 1, 8, 13, 124};
// Checked before the own-class types, so type 29 gets the full-mode class with its conditional
// effect time rather than the plain one.
constexpr uint8_t kTextMessage = 29;

} // namespace

// Reads exactly the layout's fields in order, so the bytes consumed are fixed by the row; an empty
// layout consumes none.
void THLDemoFullTempEntityEvent::ReadFromStream(TStream& stream) {
    ReadWireFields(stream, Layout, Values);
}

// The base class's fields come first, then each layout value under its field name.
void THLDemoFullTempEntityEvent::VisitFields(TFieldVisitor& visitor) const {
    THLDemoTempEntityEvent::VisitFields(visitor);
    VisitWireFields(visitor, Layout, Values);
}

// The order of the reads is the wire order; the text comes last because it is read up to its end
// rather than with a fixed size.
void THLDemoFullTempEntityEvent_TEXTMESSAGE::ReadFromStream(TStream& stream) {
    constexpr uint8_t kEffectWithFxTime = 2;
    Channel = R::ReadByte(stream);
    X = R::ReadShort(stream);
    Y = R::ReadShort(stream);
    Effect = R::ReadByte(stream);
    for (uint8_t& c : Color1)
        c = R::ReadByte(stream);
    for (uint8_t& c : Color2)
        c = R::ReadByte(stream);
    FadeIn = R::ReadWord(stream);
    FadeOut = R::ReadWord(stream);
    HoldTime = R::ReadWord(stream);
    // Only when Effect is 2 does a fourth word sit before the text; for any other effect the next
    // bytes are already the string.
    if (Effect == kEffectWithFxTime)
        FxTime = R::ReadWord(stream);
    Text = R::ReadString(stream);
}

// Type 29 is checked first, then the own-class types, and only then the layout table. An own-class
// type returns straight away and skips the EventType assignment below, leaving it to
// CreateTempEntityEvent. For example, type 20 matches the BEAMDISK row and gets kBeamTorus, while
// type 50 matches nothing and returns nullptr.
std::unique_ptr<THLDemoTempEntityEvent> CreateFullTempEntityEvent(uint8_t type) {
    std::unique_ptr<THLDemoTempEntityEvent> event;
    if (type == kTextMessage) {
        event = std::make_unique<THLDemoFullTempEntityEvent_TEXTMESSAGE>();
    } else {
        for (uint8_t own : kOwnClassTypes)
            if (own == type)
                return CreateTempEntityEvent(type);
        // The scan does not stop at a match; the type bytes in the table are distinct, so at most
        // one row applies.
        for (const TTempEntityLayoutRow& row : kTempEntityLayouts)
            if (row.Type == type)
                event = std::make_unique<THLDemoFullTempEntityEvent>(row.Name, row.Layout);
    }
    // EventType is set only when an event was made; for an unknown type, nullptr is returned as it
    // is.
    if (event)
        event->EventType = type;
    return event;
}

// The type byte is always consumed first, since it decides which event and how many bytes follow.
void THLDemoFullTempEntity::ReadFull(TFullReadContext& context) {
    EntityType = R::ReadByte(context.Stream);
    Event = CreateFullTempEntityEvent(EntityType);
    // With no event there is no layout to say how long the body is, so nothing more is read. The
    // stream is left just after the type byte, and the caller is told through CannotPlace.
    if (!Event) {
        context.CannotPlace = true;
        return;
    }
    Event->ReadFromStream(context.Stream);
}

} // namespace orvalin
