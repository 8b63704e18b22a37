/*
 * Reads the demo header, directory entries and frame bodies field by field with the little-endian
 * primitives, and passes frame fields to a visitor. The header is read through a memory copy. Its
 * leading bytes give the demo and net protocols, and these pick a layout whose header size and
 * text-field widths drive a second, full copy. Frame bodies are read straight from the stream they
 * are given. Only the play-sound body checks its length against what the stream has left. The net
 * protocol also names a release through a small lookup table.
 */
#include "demo/DemoRecords.h"

#include "demo/DemoError.h"
#include "demo/DemoLayout.h"
#include "demo/DemoReader.h"

#include <algorithm>

#include <string>

namespace orvalin {

namespace {

struct TProtocolVersion {
    uint32_t NetProtocol;
    const char* VersionText;
};

constexpr TProtocolVersion kProtocolVersions[] = {
    {40, "1.0.1.6"}, {42, "1.1.0.1"}, {43, "1.1.0.4/6"}, {45, "1.1.0.8"}, {46, "1.1.1.x"},
};

// Keeps all 72 bytes, zero bytes included, unlike CharsToText, which stops at the first zero.
std::string BytesText(const std::array<char, 72>& data) { return std::string(data.data(), data.size()); }

} // namespace

std::string VersionTextForProtocol(uint32_t netProtocol) {
    // This is a linear scan; the first matching row wins.
    for (const TProtocolVersion& row : kProtocolVersions)
        if (row.NetProtocol == netProtocol)
            return row.VersionText;
    return "N/A";
}

namespace {

// The message gives the size that was wanted. For a failed first copy this is the full 544 bytes,
// even though only the lead was requested.
[[noreturn]] void ThrowHeaderCut(int64_t size, int64_t start) {
    throw EDemoReadError("copy of the " + std::to_string(size) + "-byte header at offset " +
                         std::to_string(start) + " runs past the end");
}

// The first size bytes of a fixed text field; the rest stays zero.
template <size_t N> void ReadField(TStream& stream, std::array<char, N>& field, size_t size) {
    // Zeroing first keeps the tail of the array zero when the layout's width is below N. A width
    // above N is cut to N.
    field.fill(0);
    THLDemoReader::ReadRaw(stream, field.data(), static_cast<int64_t>(std::min(size, N)));
}

} // namespace

void THLDemoHeader::ReadHeader(TStream& stream) {
    // Both copies start here, so the stream is rewound to this point between them.
    const int64_t start = stream.Position();
    TMemoryStream copy;
    // The protocols after the magic say how long the header is.
    if (!copy.CopyFrom(stream, kHeaderLeadSize))
        ThrowHeaderCut(kDemoHeaderSize, start);
    // Skips the 8-byte magic to reach the two protocol numbers.
    copy.Seek(8, TSeekOrigin::Beginning);
    const uint32_t demoProtocol = THLDemoReader::ReadULong(copy);
    const uint32_t netProtocol = THLDemoReader::ReadULong(copy);
    const TDemoLayout& layout = DemoLayoutFor(demoProtocol, netProtocol);
    // The second copy must start again at the header's first byte.
    stream.Seek(start, TSeekOrigin::Beginning);
    if (!copy.CopyFrom(stream, layout.HeaderSize))
        ThrowHeaderCut(layout.HeaderSize, start);
    THLDemoReader::ReadChars(copy, Magic);
    DemoProtocol = THLDemoReader::ReadULong(copy);
    NetProtocol = THLDemoReader::ReadULong(copy);
    VersionText = VersionTextForProtocol(NetProtocol);
    ReadField(copy, MapName, layout.MapNameSize);
    ReadField(copy, GameDir, layout.GameDirSize);
    DirOffset = THLDemoReader::ReadLong(copy);
    // Moves the original stream forward by exactly what the field reads took from the copy.
    stream.Seek(start + copy.Position(), TSeekOrigin::Beginning);
}

// The fields are read in file order: 4 + 64 + 4 + 4 + 4 + 4 + 4 + 4 = 92 bytes, one directory
// entry. Frames is not touched.
void THLDirectoryEntry::ReadEntry(TStream& stream) {
    EntryType = THLDemoReader::ReadULong(stream);
    THLDemoReader::ReadChars(stream, Description);
    Flags = THLDemoReader::ReadULong(stream);
    CDTrack = THLDemoReader::ReadLong(stream);
    TrackTime = THLDemoReader::ReadFloat(stream);
    FrameCount = THLDemoReader::ReadULong(stream);
    Offset = THLDemoReader::ReadULong(stream);
    Length = THLDemoReader::ReadULong(stream);
}

// Only the five common fields are copied. The body fields of either object stay as they are.
void THLDemoMacro::CreateFrom(const THLDemoMacro& other) {
    FileOffset = other.FileOffset;
    MacroType = other.MacroType;
    FrameTable = other.FrameTable;
    Time = other.Time;
    FrameNumber = other.FrameNumber;
}

// Only the block's place in the file is listed; the parsed Messages are not visited.
void THLDemoMacroServerMessage::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("BlockOffset", BlockOffset);
    visitor.Int("BlockLength", BlockLength);
}

// Always 64 bytes. VisitFields shows them only up to the first zero.
void THLDemoMacroClientCommand::ReadBody(TStream& stream) { THLDemoReader::ReadChars(stream, Command); }

void THLDemoMacroClientCommand::VisitFields(TFieldVisitor& visitor) const {
    visitor.Text("Command", CharsToText(Command));
}

void THLDemoMacro_4::ReadBody(TStream& stream) { THLDemoReader::ReadChars(stream, Data); }

void THLDemoMacro_4::VisitFields(TFieldVisitor& visitor) const {
    // All 32 bytes are shown, zero bytes included.
    visitor.Bytes("Data", std::string_view(Data.data(), Data.size()));
}

// The body is 4 + 4 + 4 + 72 = 84 bytes in this order.
void THLDemoMacro_6::ReadBody(TStream& stream) {
    Value1 = THLDemoReader::ReadULong(stream);
    Value2 = THLDemoReader::ReadULong(stream);
    Value3 = THLDemoReader::ReadFloat(stream);
    THLDemoReader::ReadChars(stream, Data);
}

void THLDemoMacro_6::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("Value1", Value1);
    visitor.UInt("Value2", Value2);
    visitor.Float("Value3", Value3);
    visitor.Bytes("Data", BytesText(Data));
}

void THLDemoMacro_7::ReadBody(TStream& stream) {
    Value1 = THLDemoReader::ReadULong(stream);
    Value2 = THLDemoReader::ReadULong(stream);
}

void THLDemoMacro_7::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("Value1", Value1);
    visitor.UInt("Value2", Value2);
}

void THLDemoMacro_8::ReadBody(TStream& stream) {
    Channel = THLDemoReader::ReadULong(stream);
    SampleLength = THLDemoReader::ReadULong(stream);
    // A short sample may run past the end (its missing bytes read as zero), but
    // a long one that the file cannot hold is not allocated.
    const int64_t left = stream.Size() - stream.Position();
    if (SampleLength > kMaxUnboundedSampleLength && SampleLength > left)
        throw EDemoReadError("sample of " + std::to_string(SampleLength) + " bytes at offset " +
                             std::to_string(stream.Position()) + " runs past the end");
    Sample = THLDemoReader::ReadFixedString(stream, SampleLength);
    // The trailing fields follow the sample, so they are read from wherever the sample ended.
    Attenuation = THLDemoReader::ReadFloat(stream);
    Volume = THLDemoReader::ReadFloat(stream);
    SoundFlags = THLDemoReader::ReadULong(stream);
    Pitch = THLDemoReader::ReadULong(stream);
}

void THLDemoMacro_8::VisitFields(TFieldVisitor& visitor) const {
    visitor.UInt("Channel", Channel);
    visitor.UInt("SampleLength", SampleLength);
    visitor.Bytes("Sample", Sample);
    visitor.Float("Attenuation", Attenuation);
    visitor.Float("Volume", Volume);
    visitor.UInt("SoundFlags", SoundFlags);
    visitor.UInt("Pitch", Pitch);
}

// A DataLength of zero or less gives an empty Data and reads nothing.
void THLDemoMacro_9::ReadBody(TStream& stream) {
    // The caller copied exactly DataLength bytes into the stream.
    Data = THLDemoReader::ReadFixedString(stream, DataLength);
}

void THLDemoMacro_9::VisitFields(TFieldVisitor& visitor) const {
    visitor.Int("DataLength", DataLength);
    visitor.Bytes("Data", Data);
}

} // namespace orvalin
