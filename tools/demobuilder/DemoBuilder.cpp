/*
 * Writes demo files from plain field values. TBytes and TBits assemble byte payloads and
 * bit-packed payloads, and TSegment collects TFrameSpec records with times and running frame
 * numbers. TDemoBuilder::Build lays out the header, then each segment's frames and tail, then a
 * directory. The directory's offsets, lengths and counts come from that layout unless a segment
 * overrides them. Game-data frames get their protocol skip bytes only at build time, so changing
 * DemoProtocol or NetProtocol after adding frames still takes effect. WriteFile and WriteBytes put
 * the result on disk.
 */
#include "demobuilder/DemoBuilder.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace orvalin::demobuilder {

TBytes& TBytes::U8(uint8_t value) {
    Data.push_back(value);
    return *this;
}

// Low byte first: 0x1234 becomes 34 12.
TBytes& TBytes::U16(uint16_t value) {
    Data.push_back(static_cast<uint8_t>(value));
    Data.push_back(static_cast<uint8_t>(value >> 8));
    return *this;
}

TBytes& TBytes::U32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        Data.push_back(static_cast<uint8_t>(value >> shift));
    return *this;
}

// std::bit_cast keeps the float's exact bit pattern, so NaNs and infinities are written as given.
TBytes& TBytes::F32(float value) { return U32(std::bit_cast<uint32_t>(value)); }

TBytes& TBytes::String(std::string_view text) { return Text(text).U8(0); }

TBytes& TBytes::Text(std::string_view text) { return Append(text.data(), text.size()); }

TBytes& TBytes::Chars(std::string_view text, size_t size) {
    // Example: ("abc", 2) writes "ab"; ("ab", 4) writes "ab" and two zero bytes.
    const size_t n = text.size() < size ? text.size() : size;
    Append(text.data(), n);
    return Fill(size - n);
}

TBytes& TBytes::Fill(size_t count, uint8_t value) {
    Data.insert(Data.end(), count, value);
    return *this;
}

TBytes& TBytes::Append(const std::vector<uint8_t>& bytes) {
    Data.insert(Data.end(), bytes.begin(), bytes.end());
    return *this;
}

TBytes& TBytes::Append(const void* bytes, size_t count) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    Data.insert(Data.end(), p, p + count);
    return *this;
}

TBytes& TBytes::PatchU32(size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        Data.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
    return *this;
}

TBits& TBits::Bit(bool value) {
    // A new zero byte starts on every eighth bit, so only bits set to one need touching.
    if (Count % 8 == 0)
        Data.push_back(0);
    // Bits(5, 3) on an empty writer (binary 101) gives the byte 0x05 low first and 0xA0 high
    // first.
    const unsigned shift = Order == TOrder::LowFirst ? Count % 8 : 7 - Count % 8;
    if (value)
        Data.back() = static_cast<uint8_t>(Data.back() | (1u << shift));
    ++Count;
    return *this;
}

TBits& TBits::Bits(uint32_t value, int count) {
    // Counts over 32 are clamped; zero or negative counts write nothing.
    if (count > 32)
        count = 32;
    for (int i = 0; i < count; ++i) {
        // High first takes bit count-1 of the value first, so the value appears most significant
        // bit first in the stream.
        const int bit = Order == TOrder::LowFirst ? i : count - 1 - i;
        Bit(((value >> bit) & 1u) != 0);
    }
    return *this;
}

TBits& TBits::String(std::string_view text) {
    for (char c : text)
        Bits(static_cast<uint8_t>(c), 8);
    return Bits(0, 8);
}

uint32_t GameDataSkip(uint32_t netProtocol, uint32_t demoProtocol) {
    // Demo protocol 4 has only the view before the length, whatever the network protocol.
    if (demoProtocol == 4)
        return 24;
    return netProtocol <= 43 ? 560 : 464;
}

size_t HeaderSize(uint32_t demoProtocol, uint32_t netProtocol) {
    // Both sizes end with the 4-byte directory offset. For 280 that is 8+4+4+128+128+4 bytes and
    // then the field at 276; for 544 it is 8+4+4+260+264 bytes and then the field at 540.
    return demoProtocol == 4 && netProtocol < 40 ? 280 : 544;
}

std::vector<uint8_t> ChannelBlock(uint32_t sequence, uint32_t acknowledged,
                                  const std::vector<uint8_t>& messages) {
    // Sequence and acknowledgement go first as two little-endian 32-bit values, then the messages.
    return TBytes().U32(sequence).U32(acknowledged).Append(messages).Data;
}

TSegment& TSegment::At(float time, uint32_t frameNumber) {
    NextTime = time;
    NextFrameNumber = frameNumber;
    return *this;
}

// Keeps the frame-number counter running, unlike the two-argument overload.
TSegment& TSegment::At(float time) {
    NextTime = time;
    return *this;
}

TSegment& TSegment::Add(uint8_t type, std::vector<uint8_t> body, bool protocolSkip) {
    // Each added frame takes the pending time and the next number; the time stays until At changes
    // it.
    Frames.push_back(TFrameSpec{type, NextTime, NextFrameNumber++, protocolSkip, std::move(body)});
    return *this;
}

TSegment& TSegment::GameData(const std::vector<uint8_t>& block, uint8_t type) {
    // The declared length is the block's true size; the skip bytes themselves are inserted only by
    // Build.
    return GameDataDeclared(static_cast<int32_t>(block.size()), block, type);
}

TSegment& TSegment::GameDataWithSkip(const std::vector<uint8_t>& skipStart,
                                     const std::vector<uint8_t>& block, uint8_t type) {
    GameData(block, type);
    // Frames.back() is the frame GameData just added.
    Frames.back().SkipStart = skipStart;
    return *this;
}

TSegment& TSegment::GameDataDeclared(int32_t declaredLength, const std::vector<uint8_t>& bytes,
                                     uint8_t type) {
    // ProtocolSkip is set, so Build puts the skip bytes between the frame header and this length
    // field.
    return Add(type, TBytes().I32(declaredLength).Append(bytes).Data, true);
}

TSegment& TSegment::Frame2() { return Add(2, {}); }

TSegment& TSegment::ClientCommand(std::string_view command) {
    // Commands longer than 64 bytes are cut; shorter ones are zero padded.
    return Add(3, TBytes().Chars(command, 64).Data);
}

TSegment& TSegment::Frame4(const std::vector<uint8_t>& data) {
    return Add(4, TBytes()
                      .Chars(std::string_view(reinterpret_cast<const char*>(data.data()),
                                              data.size()),
                             32)
                      .Data);
}

TSegment& TSegment::Frame6(uint32_t value1, uint32_t value2, float value3,
                           const std::vector<uint8_t>& data) {
    return Add(6, TBytes()
                      .U32(value1)
                      .U32(value2)
                      .F32(value3)
                      .Chars(std::string_view(reinterpret_cast<const char*>(data.data()),
                                              data.size()),
                             72)
                      .Data);
}

TSegment& TSegment::Frame7(uint32_t value1, uint32_t value2) {
    return Add(7, TBytes().U32(value1).U32(value2).Data);
}

TSegment& TSegment::PlaySound(uint32_t channel, std::string_view sample, float attenuation,
                              float volume, uint32_t soundFlags, uint32_t pitch,
                              std::optional<uint32_t> sampleLength) {
    return Add(8, TBytes()
                      .U32(channel)
                      .U32(sampleLength.value_or(static_cast<uint32_t>(sample.size())))
                      .Text(sample)
                      .F32(attenuation)
                      .F32(volume)
                      .U32(soundFlags)
                      .U32(pitch)
                      .Data);
}

TSegment& TSegment::Frame9(const std::vector<uint8_t>& data, std::optional<int32_t> declaredLength) {
    return Add(9, TBytes()
                      .I32(declaredLength.value_or(static_cast<int32_t>(data.size())))
                      .Append(data)
                      .Data);
}

TSegment& TSegment::LastInSegment() { return Add(5, {}); }

TSegment& TSegment::Raw(uint8_t type, const std::vector<uint8_t>& body) { return Add(type, body); }

// The returned reference points into Segments and may dangle after the next AddSegment, so finish
// one segment before adding another.
TSegment& TDemoBuilder::AddSegment(std::string description) {
    Segments.emplace_back();
    Segments.back().Description = std::move(description);
    // Only the first segment gets entry type 0; later ones get 1.
    Segments.back().EntryType = Segments.size() == 1 ? 0 : 1;
    return Segments.back();
}

std::vector<uint8_t> TDemoBuilder::Build() const {
    TBytes out;
    out.Chars(Magic, 8).U32(DemoProtocol).U32(NetProtocol);
    // The short header has 128-byte map and game-dir fields and a zero map checksum.
    if (HeaderSize(DemoProtocol, NetProtocol) == 280)
        out.Chars(MapName, 128).Chars(GameDir, 128).U32(0); // the map checksum
    else
        out.Chars(MapName, 260).Chars(GameDir, 264);
    // The directory offset is known only after the frames, so a zero is written now and patched
    // later.
    const size_t dirOffsetField = out.Size();
    out.I32(0);

    struct TPlaced {
        uint32_t Offset, Length, FrameCount;
    };
    std::vector<TPlaced> placed;
    const uint32_t skip = GameDataSkip(NetProtocol, DemoProtocol);
    for (const TSegment& segment : Segments) {
        const size_t start = out.Size();
        for (const TFrameSpec& frame : segment.Frames) {
            out.U8(frame.Type).F32(frame.Time).U32(frame.FrameNumber);
            if (frame.ProtocolSkip) {
                // A SkipStart longer than the skip is cut to it, and the rest of the skip is
                // SkipFill. Example: a 188-byte demo info under a skip of 464 leaves 276 fill
                // bytes.
                const size_t start = std::min<size_t>(frame.SkipStart.size(), skip);
                out.Append(std::vector<uint8_t>(frame.SkipStart.begin(), frame.SkipStart.begin() + start));
                out.Fill(skip - start, SkipFill);
            }
            out.Append(frame.Body);
        }
        // The tail lies in the segment's range, so it counts in Length but not in FrameCount.
        out.Append(segment.Tail);
        placed.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(out.Size() - start),
                          static_cast<uint32_t>(segment.Frames.size())});
    }

    const size_t directory = out.Size();
    // The value is cast to 32 bits unsigned, so a DirOffset of -1 writes 0xFFFFFFFF.
    out.PatchU32(dirOffsetField, static_cast<uint32_t>(DirOffset.value_or(static_cast<int32_t>(directory))));
    if (!OmitDirectory) {
        // Each entry is 4+64+4+4+4+4+4+4 = 92 bytes.
        out.U32(EntryCount.value_or(static_cast<uint32_t>(Segments.size())));
        for (size_t i = 0; i < Segments.size(); ++i) {
            const TSegment& s = Segments[i];
            out.U32(s.EntryType)
                .Chars(s.Description, 64)
                .U32(s.Flags)
                .I32(s.CDTrack)
                .F32(s.TrackTime)
                .U32(s.FrameCount.value_or(placed[i].FrameCount))
                .U32(s.Offset.value_or(placed[i].Offset))
                .U32(s.Length.value_or(placed[i].Length));
        }
    }
    // The trailer follows even when no directory is written.
    out.Append(Trailer);
    return out.Data;
}

bool WriteBytes(const std::string& fileName, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write; success needs both the full write and a clean
    // close.
    return std::fclose(file) == 0 && ok;
}

bool TDemoBuilder::WriteFile(const std::string& fileName) const {
    return WriteBytes(fileName, Build());
}

TDemoBuilder SimpleDemo(const std::vector<std::vector<uint8_t>>& loadingBlocks,
                        const std::vector<std::vector<uint8_t>>& playbackBlocks,
                        uint32_t netProtocol, std::string gameDir) {
    TDemoBuilder demo;
    demo.NetProtocol = netProtocol;
    demo.GameDir = std::move(gameDir);
    TSegment& loading = demo.AddSegment("LOADING");
    // Loading frames keep the default time 0 and count frame numbers from 0.
    for (const auto& block : loadingBlocks)
        loading.GameData(block, 0);
    loading.LastInSegment();
    TSegment& playback = demo.AddSegment("Playback");
    float time = 0;
    // Two blocks give frames at 0 and 0.1 and the closing type-5 frame at 0.2, which also becomes
    // TrackTime.
    for (const auto& block : playbackBlocks) {
        playback.At(time).GameData(block, 1);
        time += 0.1f;
    }
    playback.At(time).LastInSegment();
    playback.TrackTime = time;
    return demo;
}

} // namespace orvalin::demobuilder
