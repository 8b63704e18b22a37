/*
 * Decodes the bodies of the plain engine messages. Each class pairs ReadFromStream, which reads
 * its fields in wire order, with VisitFields, which hands the same fields by name to a visitor.
 * Server info consults a per-protocol layout in both methods, so reading and reporting agree on
 * which fields exist. The delta-description message does not decode its data: it scans forward for
 * two new-user-message ids and leaves the stream on the first of them.
 */
#include "messages/plain/EngineMessages.h"

#include "demo/DemoReader.h"
#include "messages/plain/ServerInfoLayout.h"

#include <string_view>

namespace orvalin {

namespace {
using R = THLDemoReader;

// Covers all 16 chars, zeros included, so byte fields are reported at their full width rather than
// cut at a terminator.
std::string_view View(const std::array<char, 16>& chars) { return {chars.data(), chars.size()}; }
} // namespace

void THLDemoServerMessage_4::ReadFromStream(TStream& stream) { Protocol = R::ReadULong(stream); }

void THLDemoServerMessage_4::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("protocol", Protocol);
}

void THLDemoServerMessage_7::ReadFromStream(TStream& stream) { Time = R::ReadFloat(stream); }

void THLDemoServerMessage_7::VisitFields(TFieldVisitor& visitor) const {
    visitor.Float("time", Time);
}

void THLDemoServerMessage_8::ReadFromStream(TStream& stream) { Text = R::ReadString(stream); }

void THLDemoServerMessage_8::VisitFields(TFieldVisitor& visitor) const {
    visitor.Text("text", Text);
}

void THLDemoServerMessage_9::ReadFromStream(TStream& stream) { Text = R::ReadString(stream); }

void THLDemoServerMessage_9::VisitFields(TFieldVisitor& visitor) const {
    visitor.Text("text", Text);
}

// Protocol is read first because it selects the layout that decides which of the later fields are
// on the wire.
void THLDemoServerMessage_11::ReadFromStream(TStream& stream) {
    Protocol = R::ReadULong(stream);
    SpawnCount = R::ReadULong(stream);
    MapChecksum = R::ReadULong(stream);
    const TServerInfoLayout& layout = ServerInfoLayoutFor(Protocol);
    // Only the layout's number of hash bytes are read into the array.
    R::ReadRaw(stream, ClientDllHash.data(), static_cast<int64_t>(layout.ClientDllHashSize));
    MaxPlayers = R::ReadByte(stream);
    PlayerIndex = R::ReadByte(stream);
    GameMode = R::ReadByte(stream);
    if (layout.GameDir)
        GameDir = R::ReadString(stream);
    if (layout.HostName)
        HostName = R::ReadString(stream);
    MapFileName = R::ReadString(stream);
    (layout.MapCycle ? MapCycle : MapTitle) = R::ReadString(stream);
    // Layouts without the extra flag end after the map string.
    if (!layout.ExtraFlag)
        return;
    ExtraFlag = R::ReadByte(stream);
    // A zero flag means no extra length, data or hash follows.
    if (ExtraFlag == 0)
        return;
    ExtraLength = R::ReadByte(stream);
    ExtraData = R::ReadFixedString(stream, ExtraLength);
    R::ReadChars(stream, ExtraHash);
}

void THLDemoServerMessage_11::VisitFields(TFieldVisitor& visitor) const {
    // Recomputed from the stored Protocol, so the visit shows the same hash width and map field
    // name that were read.
    const TServerInfoLayout& layout = ServerInfoLayoutFor(Protocol);
    visitor.UInt("protocol", Protocol);
    visitor.UInt("spawnCount", SpawnCount);
    visitor.UInt("mapChecksum", MapChecksum);
    // Only the hash bytes that were actually read are reported.
    visitor.Bytes("clientDllHash", View(ClientDllHash).substr(0, layout.ClientDllHashSize));
    visitor.UInt("maxPlayers", MaxPlayers);
    visitor.UInt("playerIndex", PlayerIndex);
    visitor.UInt("gameMode", GameMode);
    // Game dir and host name are visited even when the layout left them off the wire.
    visitor.Text("gameDir", GameDir);
    visitor.Text("hostName", HostName);
    visitor.Text("mapFileName", MapFileName);
    if (layout.MapCycle)
        visitor.Text("mapCycle", MapCycle);
    else
        visitor.Text("mapTitle", MapTitle);
    visitor.UInt("extraFlag", ExtraFlag);
    visitor.UInt("extraLength", ExtraLength);
    visitor.Bytes("extraData", ExtraData);
    visitor.Bytes("extraHash", View(ExtraHash));
}

void THLDemoServerMessage_12::ReadFromStream(TStream& stream) {
    Style = R::ReadByte(stream);
    Pattern = R::ReadString(stream);
}

void THLDemoServerMessage_12::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("style", Style);
    visitor.Text("pattern", Pattern);
}

void THLDemoServerMessage_13::ReadFromStream(TStream& stream) {
    Slot = R::ReadByte(stream);
    UserId = R::ReadULong(stream);
    UserInfo = R::ReadString(stream);
    // HashOnWire must be set before reading, because it decides whether the user hash bytes are
    // consumed at all.
    if (HashOnWire)
        R::ReadChars(stream, UserHash);
}

void THLDemoServerMessage_13::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("slot", Slot);
    visitor.UInt("userId", UserId);
    visitor.Text("userInfo", UserInfo);
    if (HashOnWire)
        visitor.Bytes("userHash", View(UserHash));
}

void THLDemoServerMessage_14::ReadFromStream(TStream& stream) {
    constexpr uint8_t kNewUserMsgId = 39;
    constexpr int64_t kEventDescriptionSkip = 371;
    constexpr int64_t kNewUserMsgBody = 18;

    // Only an event_t description skips a fixed run of bytes before the scan; any other name
    // starts the scan right after the name.
    DeltaName = R::ReadString(stream);
    if (DeltaName == "event_t")
        stream.Seek(kEventDescriptionSkip, TSeekOrigin::Current);

    // The description data is not decoded: look for a zero byte followed by
    // two newusermsg messages and stand on the first of them. The scan starts
    // as if a non-zero byte came before, so its first byte cannot match.
    uint8_t previous = 1;
    // If no pair is found, the loop consumes every byte and leaves the stream at its end.
    while (stream.Position() < stream.Size()) {
        const uint8_t b = R::ReadByte(stream);
        if (previous != 0 || b != kNewUserMsgId) {
            previous = b;
            continue;
        }
        // The 18 bytes are a new-user message's id, size and 16-byte name field, as message 39
        // reads them, so the next byte is where a following message's id would be.
        stream.Seek(kNewUserMsgBody, TSeekOrigin::Current);
        if (stream.Position() >= stream.Size())
            return; // the second id would lie past the end: no match
        const uint8_t c = R::ReadByte(stream);
        if (c == kNewUserMsgId) {
            // Worked example: with the first id at offset p, reading it leaves the stream at p+1,
            // the skip reaches p+19, and reading c leaves p+20; seeking back 20 lands on p.
            stream.Seek(-(kNewUserMsgBody + 2), TSeekOrigin::Current);
            return;
        }
        // Without a match the scan resumes after c, with c as the previous byte; the bytes jumped
        // over are not examined again.
        previous = c;
    }
}

void THLDemoServerMessage_14::VisitFields(TFieldVisitor& visitor) const {
    visitor.Text("deltaName", DeltaName);
}

void THLDemoServerMessage_24::ReadFromStream(TStream& stream) { Paused = R::ReadByte(stream); }

void THLDemoServerMessage_24::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("paused", Paused);
}

void THLDemoServerMessage_29::ReadFromStream(TStream& stream) {
    for (auto& coordinate : Origin)
        coordinate = static_cast<uint16_t>(R::ReadWord(stream) >> 3);
    SoundIndex = R::ReadWord(stream);
    Volume = static_cast<uint8_t>(R::ReadByte(stream) / 255);
    Attenuation = static_cast<uint8_t>(R::ReadByte(stream) >> 6);
    EntityIndex = R::ReadWord(stream);
    Pitch = R::ReadByte(stream);
    Flags = R::ReadByte(stream);
}

void THLDemoServerMessage_29::VisitFields(TFieldVisitor& visitor) const {
    const int64_t origin[3] = {Origin[0], Origin[1], Origin[2]};
    visitor.Ints("origin", origin, 3);
    visitor.UInt("soundIndex", SoundIndex);
    visitor.UInt("volume", Volume);
    visitor.UInt("attenuation", Attenuation);
    visitor.UInt("entityIndex", EntityIndex);
    visitor.UInt("pitch", Pitch);
    visitor.UInt("flags", Flags);
}

void THLDemoServerMessage_35::ReadFromStream(TStream& stream) {
    Sequence = R::ReadByte(stream);
    Body = R::ReadByte(stream);
}

void THLDemoServerMessage_35::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("sequence", Sequence);
    visitor.UInt("body", Body);
}

void THLDemoServerMessage_37::ReadFromStream(TStream& stream) { RoomType = R::ReadShort(stream); }

void THLDemoServerMessage_37::VisitFields(TFieldVisitor& visitor) const {
    visitor.Int("roomType", RoomType);
}

void THLDemoServerMessage_38::ReadFromStream(TStream& stream) {
    for (auto& angle : Angles)
        angle = R::ReadAngle(stream);
}

void THLDemoServerMessage_38::VisitFields(TFieldVisitor& visitor) const {
    visitor.Floats("angles", Angles.data(), Angles.size());
}

void THLDemoServerMessage_39::ReadFromStream(TStream& stream) {
    constexpr size_t kNameField = 16;
    MsgId = R::ReadByte(stream);
    MsgSize = R::ReadByte(stream);
    MsgName = R::ReadString(stream);
    // The name lives in a 16-byte field; read the rest of it byte by byte.
    if (MsgName.size() + 1 < kNameField) {
        // The string read consumed the name plus its terminator, so the rest of the 16-byte field
        // is 15 minus the name length. For example, a 6-char name uses 7 bytes, and 9 more are
        // read. A name of 15 or more chars reads no padding.
        const size_t pad = kNameField - 1 - MsgName.size();
        MsgNamePad.clear();
        for (size_t i = 0; i < pad; ++i)
            MsgNamePad.push_back(static_cast<char>(R::ReadByte(stream)));
    }
}

void THLDemoServerMessage_39::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("msgId", MsgId);
    visitor.UInt("msgSize", MsgSize);
    visitor.Text("msgName", MsgName);
    visitor.Bytes("msgNamePad", MsgNamePad);
}

void THLDemoServerMessage_50::ReadFromStream(TStream& stream) { HltvMode = R::ReadByte(stream); }

void THLDemoServerMessage_50::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("hltvMode", HltvMode);
}

void THLDemoServerMessage_51::ReadFromStream(TStream& stream) {
    Length = R::ReadByte(stream);
    Command = R::ReadByte(stream);
    Value1 = R::ReadWord(stream);
    Value2 = R::ReadWord(stream);
    Value3 = R::ReadULong(stream);
}

void THLDemoServerMessage_51::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("length", Length);
    visitor.UInt("command", Command);
    visitor.UInt("value1", Value1);
    visitor.UInt("value2", Value2);
    visitor.UInt("value3", Value3);
}

void THLDemoServerMessage_54::ReadFromStream(TStream& stream) {
    Text = R::ReadString(stream);
    Flag = R::ReadByte(stream);
}

void THLDemoServerMessage_54::VisitFields(TFieldVisitor& visitor) const {
    visitor.Text("text", Text);
    visitor.UInt("flag", Flag);
}

} // namespace orvalin
