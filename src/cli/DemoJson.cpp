/*
 * Writes the members of the demo header, directory entries, frames and messages through
 * TJsonWriter, each in a fixed key order. Fixed-size char fields pass through CharsText, so the
 * padding after their first zero byte never reaches the output. Frame members end with whatever
 * the frame's own VisitFields reports. Game-data frames also get their message count and the name
 * of the unknown message that ended them.
 */
#include "cli/DemoJson.h"

#include "cli/JsonFieldVisitor.h"

#include <cstring>

namespace orvalin::cli {

void WriteHeaderMembers(TJsonWriter& json, const THLDemoHeader& header) {
    json.Key("magic");
    json.Text(CharsText(header.Magic));
    json.Key("demoProtocol");
    json.UInt(header.DemoProtocol);
    json.Key("netProtocol");
    json.UInt(header.NetProtocol);
    json.Key("versionText");
    json.Text(header.VersionText);
    json.Key("mapName");
    json.Text(CharsText(header.MapName));
    json.Key("gameDir");
    json.Text(CharsText(header.GameDir));
    json.Key("dirOffset");
    json.Int(header.DirOffset);
}

void WriteDirectoryEntryMembers(TJsonWriter& json, const THLDirectoryEntry& entry, int64_t index) {
    json.Key("index");
    json.Int(index);
    json.Key("entryType");
    json.UInt(entry.EntryType);
    json.Key("description");
    json.Text(CharsText(entry.Description));
    json.Key("flags");
    json.UInt(entry.Flags);
    json.Key("cdTrack");
    json.Int(entry.CDTrack);
    json.Key("trackTime");
    json.Float(entry.TrackTime);
    json.Key("frameCount");
    json.UInt(entry.FrameCount);
    json.Key("offset");
    json.UInt(entry.Offset);
    json.Key("length");
    json.UInt(entry.Length);
}

const THLDemoServerMessage* UnknownMessageOf(const THLDemoMacroServerMessage& frame) {
    // Only the last message of a block can have ended it.
    if (frame.Messages.empty())
        return nullptr;
    const THLDemoServerMessage& last = *frame.Messages.back();
    // Kind() is compared as a C string, and any kind other than "unknown" gives null.
    return std::strcmp(last.Kind(), "unknown") == 0 ? &last : nullptr;
}

void WriteFrameMembers(TJsonWriter& json, const THLDemoMacro& frame, int64_t entry, int64_t index) {
    json.Key("entry");
    json.Int(entry);
    json.Key("index");
    json.Int(index);
    json.Key("fileOffset");
    json.UInt(frame.FileOffset);
    json.Key("type");
    json.UInt(frame.MacroType);
    json.Key("name");
    json.Text(frame.Name());
    json.Key("time");
    json.Float(frame.Time);
    json.Key("frameNumber");
    json.UInt(frame.FrameNumber);
    TJsonFieldVisitor fields(json);
    frame.VisitFields(fields);
    // Only game-data frames get messages and unknown; for other frame types these keys are absent
    // rather than null.
    if (const auto* gameData = dynamic_cast<const THLDemoMacroServerMessage*>(&frame)) {
        json.Key("messages");
        json.UInt(gameData->Messages.size());
        json.Key("unknown");
        // For game data, unknown is always written: the ending message's ShownName, or JSON null.
        if (const THLDemoServerMessage* unknown = UnknownMessageOf(*gameData))
            json.Text(unknown->ShownName());
        else
            json.Null();
    }
}

void WriteMessageObject(TJsonWriter& json, const THLDemoServerMessage& message) {
    json.BeginObject();
    json.Key("offset");
    json.UInt(message.Offset);
    json.Key("id");
    json.UInt(message.Id);
    json.Key("name");
    // Events report only the messages a block placed, whose name is shown as it is: no
    // string is made for each of them (the unclaimed ending is written by its frame).
    json.Text(message.Name.View());
    json.Key("kind");
    json.Utf8(message.Kind());
    TJsonFieldVisitor fields(json);
    message.VisitFields(fields);
    json.EndObject();
}

} // namespace orvalin::cli
