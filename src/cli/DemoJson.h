#pragma once
// The JSON members of the demo's records and messages, as orvalin-cli prints
// them (events, info --json). Each function writes members into the object
// that is open in the writer; WriteMessageObject writes a whole object.

#include "cli/JsonWriter.h"
#include "demo/DemoRecords.h"
#include "demo/ServerMessage.h"

#include <array>
#include <string_view>

namespace orvalin::cli {

// A char[N] field as text: up to its first zero byte, all N bytes when none.
template <size_t N>
std::string_view CharsText(const std::array<char, N>& field) {
    const std::string_view all(field.data(), N);
    const size_t zero = all.find('\0');
    return zero == std::string_view::npos ? all : all.substr(0, zero);
}

// magic, demoProtocol, netProtocol, versionText, mapName, gameDir, dirOffset
void WriteHeaderMembers(TJsonWriter& json, const THLDemoHeader& header);
// index, entryType, description, flags, cdTrack, trackTime, frameCount, offset, length
void WriteDirectoryEntryMembers(TJsonWriter& json, const THLDirectoryEntry& entry, int64_t index);
// entry, index, fileOffset, type, name, time, frameNumber, then the body by type
// (for game data: blockOffset, blockLength, messages, unknown).
void WriteFrameMembers(TJsonWriter& json, const THLDemoMacro& frame, int64_t entry, int64_t index);
// {offset, id, name, kind, then the fields of the message's class}
void WriteMessageObject(TJsonWriter& json, const THLDemoServerMessage& message);

// The message that ended a game-data block as unknown, or none.
const THLDemoServerMessage* UnknownMessageOf(const THLDemoMacroServerMessage& frame);

} // namespace orvalin::cli
