/*
 * Reads the engine messages whose bodies are byte-aligned. Bodies that are a fixed run of plain
 * fields are described by TWireField tables, found by message id through FullMessageLayout and
 * reported by THLDemoFullLayoutMessage. The others have their own ReadFull with conditional parts,
 * reading from the context's stream through THLDemoReader's static helpers. Where a body states
 * its own length, that length is checked against what remains in the block, and CannotPlace is set
 * instead of reading past the end. The hltv message also sets the shared state's Hltv flag.
 */
#include "messages/full/FullByteMessages.h"

#include "demo/DemoReader.h"
#include "demo/FieldVisitor.h"

#include <algorithm>

namespace orvalin {

namespace {

using R = THLDemoReader;
using W = TWire;

// Each entry gives a wire type, a name and an optional repeat count, such as 3 for a vector.
constexpr TWireField kDisconnect[] = {{W::Str, "reason"}};
constexpr TWireField kSetView[] = {{W::U16, "entity"}};
constexpr TWireField kSetAngle[] = {{W::HAngle, "angles", 3}};
constexpr TWireField kStopSound[] = {{W::U16, "entityChannel"}}; // entity * 8 + channel
constexpr TWireField kParticle[] = {
    {W::Coord, "origin", 3}, {W::I8, "direction", 3}, {W::U8, "count"}, {W::U8, "color"}};
constexpr TWireField kSignOnNum[] = {{W::U8, "stage"}};
constexpr TWireField kText[] = {{W::Str, "text"}};
constexpr TWireField kCdTrack[] = {{W::U8, "track"}, {W::U8, "loopTrack"}};
constexpr TWireField kDecalName[] = {{W::U8, "slot"}, {W::Str, "name"}};
constexpr TWireField kAddAngle[] = {{W::HAngle, "yaw"}};
constexpr TWireField kNewMoveVars[] = {
    {W::F32, "gravity"},        {W::F32, "stopSpeed"},       {W::F32, "maxSpeed"},
    {W::F32, "spectatorMaxSpeed"}, {W::F32, "accelerate"},   {W::F32, "airAccelerate"},
    {W::F32, "waterAccelerate"}, {W::F32, "friction"},       {W::F32, "edgeFriction"},
    {W::F32, "waterFriction"},  {W::F32, "entGravity"},      {W::F32, "bounce"},
    {W::F32, "stepSize"},       {W::F32, "maxVelocity"},     {W::F32, "zMax"},
    {W::F32, "waveHeight"},     {W::U8, "footsteps"},        {W::F32, "rollAngle"},
    {W::F32, "rollSpeed"},      {W::F32, "skyColor", 3},     {W::F32, "skyVector", 3},
    {W::Str, "skyName"}};
constexpr TWireField kResourceRequest[] = {{W::U32, "spawnCount"}, {W::U32, "firstIndex"}};
constexpr TWireField kCrosshairAngle[] = {{W::I8, "pitch"}, {W::I8, "yaw"}}; // times 5
constexpr TWireField kSoundFade[] = {
    {W::U8, "initialPercent"}, {W::U8, "holdTime"}, {W::U8, "fadeOutTime"}, {W::U8, "fadeInTime"}};
constexpr TWireField kFileName[] = {{W::Str, "fileName"}};
constexpr TWireField kTimeScale[] = {{W::F32, "timeScale"}};
constexpr TWireField kUrl[] = {{W::Str, "url"}};
constexpr TWireField kCvarName[] = {{W::Str, "cvarName"}};
constexpr TWireField kCvarValue2[] = {{W::U32, "requestId"}, {W::Str, "cvarName"}};

struct TLayoutRow {
    uint8_t Id;
    TWireLayout Layout;
};

// Ids 19, 27, 28 and 42 have an empty body and need no row.
const TLayoutRow kLayouts[] = {
    {2, kDisconnect},     {5, kSetView},          {10, kSetAngle},   {16, kStopSound},
    {18, kParticle},      {25, kSignOnNum},       {26, kText},       {31, kText},
    {32, kCdTrack},       {34, kText},            {36, kDecalName},  {38, kAddAngle},
    {44, kNewMoveVars},   {45, kResourceRequest}, {47, kCrosshairAngle}, {48, kSoundFade},
    {49, kFileName},      {55, kTimeScale},       {56, kUrl},        {57, kCvarName},
    {58, kCvarValue2},
};

} // namespace

// The search is linear. An id with no row, including the ids with empty bodies, gets an empty
// layout and so reads no fields.
TWireLayout FullMessageLayout(uint8_t id) {
    for (const TLayoutRow& row : kLayouts)
        if (row.Id == id)
            return row.Layout;
    return {};
}

void THLDemoFullLayoutMessage::VisitFields(TFieldVisitor& visitor) const {
    VisitWireFields(visitor, Layout, Values);
}

// ---- id 20, spawnstatic

void THLDemoServerMessage_20::ReadFull(TFullReadContext& context) {
    // Origin and angle are read interleaved, axis by axis. Example: a short of 80 gives origin
    // 10.0, and an angle byte of 64 gives 90 degrees.
    TStream& s = context.Stream;
    ModelIndex = R::ReadWord(s);
    Sequence = R::ReadByte(s);
    Frame = R::ReadByte(s);
    ColorMap = R::ReadWord(s);
    Skin = R::ReadByte(s);
    for (int axis = 0; axis < 3; ++axis) {
        Origin[axis] = R::ReadShort(s) / 8.0f;
        Angles[axis] = static_cast<float>(R::ReadByte(s) * 360.0 / 256.0);
    }
    RenderMode = R::ReadByte(s);
    // The render amount, colour and fx are present only when the render mode is nonzero, and their
    // defaults remain otherwise.
    if (RenderMode != 0) {
        RenderAmount = R::ReadByte(s);
        for (uint8_t& channel : RenderColor)
            channel = R::ReadByte(s);
        RenderFx = R::ReadByte(s);
    }
}

void THLDemoServerMessage_20::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("modelIndex", ModelIndex);
    visitor.UInt("sequence", Sequence);
    visitor.UInt("frame", Frame);
    visitor.UInt("colorMap", ColorMap);
    visitor.UInt("skin", Skin);
    visitor.Floats("origin", Origin, 3);
    visitor.Floats("angles", Angles, 3);
    visitor.UInt("renderMode", RenderMode);
    if (RenderMode != 0) {
        visitor.UInt("renderAmount", RenderAmount);
        const int64_t color[3] = {RenderColor[0], RenderColor[1], RenderColor[2]};
        visitor.Ints("renderColor", color, 3);
        visitor.UInt("renderFx", RenderFx);
    }
}

// ---- id 33, restore

void THLDemoServerMessage_33::ReadFull(TFullReadContext& context) {
    SaveName = R::ReadString(context.Stream);
    // A single byte holds the count, so at most 255 map names follow.
    const uint8_t count = R::ReadByte(context.Stream);
    for (uint8_t i = 0; i < count; ++i)
        MapNames.push_back(R::ReadString(context.Stream));
}

void THLDemoServerMessage_33::VisitFields(TFieldVisitor& visitor) const {
    visitor.Text("saveName", SaveName);
    visitor.BeginObject("mapNames");
    for (size_t i = 0; i < MapNames.size(); ++i)
        visitor.Text(std::to_string(i), MapNames[i]);
    visitor.EndObject();
}

// ---- id 46, customization

void THLDemoServerMessage_46::ReadFull(TFullReadContext& context) {
    TStream& s = context.Stream;
    PlayerSlot = R::ReadByte(s);
    ResourceType = R::ReadByte(s);
    FileName = R::ReadString(s);
    Index = R::ReadWord(s);
    DownloadSize = R::ReadULong(s);
    Flags = R::ReadByte(s);
    // Flag 4 means a 16-byte hash follows.
    HasHash = (Flags & 4) != 0;
    if (HasHash)
        Hash = R::ReadFixedString(s, 16);
}

void THLDemoServerMessage_46::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("playerSlot", PlayerSlot);
    visitor.UInt("resourceType", ResourceType);
    visitor.Text("fileName", FileName);
    visitor.UInt("index", Index);
    visitor.UInt("downloadSize", DownloadSize);
    visitor.UInt("flags", Flags);
    if (HasHash)
        visitor.Bytes("hash", Hash);
}

// ---- id 52, voiceinit

void THLDemoServerMessage_52::ReadFull(TFullReadContext& context) {
    Codec = R::ReadString(context.Stream);
    // The quality byte is sent only from protocol 47 onward.
    HasQuality = context.State.Protocol >= 47;
    if (HasQuality)
        Quality = R::ReadByte(context.Stream);
}

void THLDemoServerMessage_52::VisitFields(TFieldVisitor& visitor) const {
    visitor.Text("codec", Codec);
    if (HasQuality)
        visitor.UInt("quality", Quality);
}

// ---- id 53, voicedata

void THLDemoServerMessage_53::ReadFull(TFullReadContext& context) {
    PlayerSlot = R::ReadByte(context.Stream);
    const uint16_t length = R::ReadWord(context.Stream);
    // A length beyond the block's remaining bytes means the body cannot fit. Data stays empty and
    // CannotPlace is set rather than reading past the end.
    if (length > context.Remaining()) {
        context.CannotPlace = true;
        return;
    }
    Data = R::ReadFixedString(context.Stream, length);
}

void THLDemoServerMessage_53::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("playerSlot", PlayerSlot);
    visitor.Bytes("data", Data);
}

// ---- id 59, exec

void THLDemoServerMessage_59::ReadFull(TFullReadContext& context) {
    Flag = R::ReadByte(context.Stream);
    // The class number follows only when the flag byte is nonzero.
    HasClass = Flag != 0;
    if (HasClass)
        ClassNumber = R::ReadByte(context.Stream);
}

void THLDemoServerMessage_59::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("flag", Flag);
    if (HasClass)
        visitor.UInt("classNumber", ClassNumber);
}

// ---- id 39, newusermsg

void THLDemoFullNewUserMsg::ReadFull(TFullReadContext& context) {
    constexpr int64_t kNameField = 16;
    MsgId = R::ReadByte(context.Stream);
    MsgSize = R::ReadByte(context.Stream);
    // The name always occupies exactly 16 bytes on the wire, whatever its length.
    const std::string field = R::ReadFixedString(context.Stream, kNameField);
    // The name ends at its first zero byte; the rest of the field is kept as
    // it was sent (not always zeros).
    const size_t end = std::min(field.find('\0'), field.size());
    MsgName = field.substr(0, end);
    // The pad starts after the zero byte, so the terminator itself is in neither the name nor the
    // pad.
    MsgNamePad = end < field.size() ? field.substr(end + 1) : std::string();
}

// ---- id 50, hltv

void THLDemoFullHltv::ReadFull(TFullReadContext& context) {
    constexpr uint8_t kActive = 0;
    constexpr uint8_t kStatus = 1;
    HltvMode = R::ReadByte(context.Stream);
    // Mode 0 has no body and only marks the state. Mode 1 carries a word and two longs of status.
    if (HltvMode == kActive) {
        context.State.Hltv = true;
    } else if (HltvMode == kStatus) {
        HasStatus = true;
        Proxies = R::ReadWord(context.Stream);
        Slots = R::ReadULong(context.Stream);
        Spectators = R::ReadULong(context.Stream);
    } else {
        // The readers of the game disagree on the other sub-commands' bodies.
        context.CannotPlace = true;
    }
}

void THLDemoFullHltv::VisitFields(TFieldVisitor& visitor) const {
    // The base fields are emitted first, then the status fields only when mode 1 was read.
    THLDemoServerMessage_50::VisitFields(visitor);
    if (HasStatus) {
        visitor.UInt("proxies", Proxies);
        visitor.UInt("slots", Slots);
        visitor.UInt("spectators", Spectators);
    }
}

// ---- id 51, director

void THLDemoFullDirector::ReadFull(TFullReadContext& context) {
    Length = R::ReadByte(context.Stream);
    // The length byte is checked against the block before reading, as for voicedata.
    if (Length > context.Remaining()) {
        context.CannotPlace = true;
        return;
    }
    Data = R::ReadFixedString(context.Stream, Length);
    // The plain fields, from the body's first bytes (zeros where it is shorter).
    TMemoryStream body(std::vector<uint8_t>(Data.begin(), Data.end()));
    // The command byte, two words and a long take the first nine bytes of the copy, so Data itself
    // stays unchanged.
    Command = R::ReadByte(body);
    Value1 = R::ReadWord(body);
    Value2 = R::ReadWord(body);
    Value3 = R::ReadULong(body);
}

void THLDemoFullDirector::VisitFields(TFieldVisitor& visitor) const {
    THLDemoServerMessage_51::VisitFields(visitor);
    // The whole body is reported as bytes, including the part already decoded into the plain
    // fields.
    visitor.Bytes("data", Data);
}

} // namespace orvalin
