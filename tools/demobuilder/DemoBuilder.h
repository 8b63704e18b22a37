#pragma once
// Writes demo files byte for byte as a test needs them: valid ones, and hostile
// ones with any field set to any value. Depends on nothing of the reader, so
// that it can build what the reader must survive.
//
//   TDemoBuilder demo;                       // header "HLDEMO", protocols 5/48
//   demo.AddSegment("LOADING").GameData(TBytes().U8(1).Bytes());
//   demo.AddSegment("Playback").At(0.5f, 1).ClientCommand("+attack").LastInSegment();
//   std::vector<uint8_t> bytes = demo.Build();
//
// Layout of Build(): the header (544 bytes, or 280 for the first releases),
// the segments' frames in segment order, then the directory (count and 92-byte
// entries), then Trailer. Frames are written as given: at demo protocol 4 the
// types mean other things (8 ends a segment; use Raw).

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin::demobuilder {

// Appends little-endian values to a byte vector. Chained: TBytes().U8(3).String("hi").
class TBytes {
public:
    TBytes() = default;
    TBytes(std::initializer_list<uint8_t> bytes) : Data(bytes) {}
    explicit TBytes(std::vector<uint8_t> bytes) : Data(std::move(bytes)) {}

    TBytes& U8(uint8_t value);
    TBytes& I8(int8_t value) { return U8(static_cast<uint8_t>(value)); }
    TBytes& U16(uint16_t value);
    TBytes& I16(int16_t value) { return U16(static_cast<uint16_t>(value)); }
    TBytes& U32(uint32_t value);
    TBytes& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    TBytes& F32(float value);
    // The text and a terminating zero byte.
    TBytes& String(std::string_view text);
    // The text without a terminator.
    TBytes& Text(std::string_view text);
    // A fixed field of size bytes: the text, cut or padded with zero bytes.
    TBytes& Chars(std::string_view text, size_t size);
    TBytes& Fill(size_t count, uint8_t value = 0);
    TBytes& Append(const std::vector<uint8_t>& bytes);
    TBytes& Append(const TBytes& bytes) { return Append(bytes.Data); }
    TBytes& Append(const void* bytes, size_t count);
    // Overwrites 4 bytes at offset (which must lie inside Data).
    TBytes& PatchU32(size_t offset, uint32_t value);

    size_t Size() const { return Data.size(); }
    const std::vector<uint8_t>& Bytes() const { return Data; }
    operator const std::vector<uint8_t>&() const { return Data; }

    std::vector<uint8_t> Data;
};

// Network messages packed bit by bit, lowest bit first (as the game's bit
// reader takes them), or highest first as protocol 43 and below have them.
// Flush pads the last byte with zero bits.
class TBits {
public:
    enum class TOrder {
        LowFirst,  // from bit 0 of each byte up; a value lowest bit first
        HighFirst, // from bit 7 of each byte down; a value highest bit first
    };
    explicit TBits(TOrder order = TOrder::LowFirst) : Order(order) {}

    TBits& Bit(bool value);
    // The count lowest bits of value in the writer's order (count up to 32).
    TBits& Bits(uint32_t value, int count);
    // Each byte of the text as 8 bits, then a zero byte.
    TBits& String(std::string_view text);
    size_t BitCount() const { return Count; }
    // The bytes written so far, the last one padded.
    std::vector<uint8_t> Bytes() const { return Data; }

private:
    std::vector<uint8_t> Data;
    size_t Count = 0;
    TOrder Order;
};

// Bytes between a game-data frame header and its block length: at demo
// protocol 5, 464 for network protocol 44 and later, 560 for 43 and below;
// at demo protocol 4, the 24 bytes of the view.
uint32_t GameDataSkip(uint32_t netProtocol, uint32_t demoProtocol = 5);

// The header: 544 bytes; 280 at demo protocol 4 before network protocol 40
// (128-byte map and game-dir fields, the map checksum, the directory offset).
size_t HeaderSize(uint32_t demoProtocol, uint32_t netProtocol);

// A block of demo protocol 4: the channel header (sequence, acknowledged
// sequence), then the messages.
std::vector<uint8_t> ChannelBlock(uint32_t sequence, uint32_t acknowledged,
                                  const std::vector<uint8_t>& messages);

// One frame: the 9-byte header and the body exactly as written.
struct TFrameSpec {
    uint8_t Type = 0;
    float Time = 0;
    uint32_t FrameNumber = 0;
    // For game data built with GameData: insert the protocol's skip bytes
    // between the frame header and Body (which starts with the block length).
    bool ProtocolSkip = false;
    std::vector<uint8_t> Body;
    // The first of those skip bytes (the demo info or view); the rest are SkipFill.
    std::vector<uint8_t> SkipStart = {};
};

class TSegment {
public:
    // Directory entry fields. Offset, Length and FrameCount are computed
    // unless set.
    uint32_t EntryType = 1;
    std::string Description = "Playback";
    uint32_t Flags = 0;
    int32_t CDTrack = -1;
    float TrackTime = 0;
    std::optional<uint32_t> FrameCount;
    std::optional<uint32_t> Offset;
    std::optional<uint32_t> Length;
    // Bytes written into the segment's byte range after its frames.
    std::vector<uint8_t> Tail;

    std::vector<TFrameSpec> Frames;

    // Time and frame number of the frames added next; FrameNumber then counts up.
    TSegment& At(float time, uint32_t frameNumber);
    TSegment& At(float time);

    // Types 0 and 1: the protocol's skip bytes, the block length, the block.
    TSegment& GameData(const std::vector<uint8_t>& block, uint8_t type = 1);
    // The same with the skip bytes starting with skipStart (a demo info that
    // holds the recording player's view).
    TSegment& GameDataWithSkip(const std::vector<uint8_t>& skipStart, const std::vector<uint8_t>& block,
                               uint8_t type = 1);
    // A game-data frame whose block length field says declaredLength while
    // the bytes that follow are written as given (hostile lengths).
    TSegment& GameDataDeclared(int32_t declaredLength, const std::vector<uint8_t>& bytes,
                               uint8_t type = 1);
    TSegment& Frame2();
    TSegment& ClientCommand(std::string_view command); // type 3, 64-byte field
    TSegment& Frame4(const std::vector<uint8_t>& data = {}); // 32 bytes, padded/cut
    TSegment& Frame6(uint32_t value1, uint32_t value2, float value3,
                     const std::vector<uint8_t>& data = {}); // data: 72 bytes, padded/cut
    TSegment& Frame7(uint32_t value1, uint32_t value2);
    // Type 8. sampleLength defaults to the sample's size; a different value
    // writes that length with the given sample bytes.
    TSegment& PlaySound(uint32_t channel, std::string_view sample, float attenuation,
                        float volume, uint32_t soundFlags, uint32_t pitch,
                        std::optional<uint32_t> sampleLength = std::nullopt);
    // Type 9: length then data; declaredLength overrides the length field.
    TSegment& Frame9(const std::vector<uint8_t>& data,
                     std::optional<int32_t> declaredLength = std::nullopt);
    TSegment& LastInSegment(); // type 5
    // Any type (10 to 255 included) with the body bytes as given.
    TSegment& Raw(uint8_t type, const std::vector<uint8_t>& body = {});

private:
    TSegment& Add(uint8_t type, std::vector<uint8_t> body, bool protocolSkip = false);
    float NextTime = 0;
    uint32_t NextFrameNumber = 0;
};

class TDemoBuilder {
public:
    // Header. Magic is written into the 8-byte field, cut or padded with zeros.
    std::string Magic = std::string("HLDEMO\0\0", 8);
    uint32_t DemoProtocol = 5;
    uint32_t NetProtocol = 48;
    std::string MapName = "c1a0";       // 260-byte field
    std::string GameDir = "valve";      // 264-byte field
    std::optional<int32_t> DirOffset;   // default: where the directory is written
    // Fill of the protocol skip bytes in game-data frames.
    uint8_t SkipFill = 0xCD;

    // Directory. EntryCount overrides the count field (entries written stay
    // those of Segments); OmitDirectory writes no directory at all.
    std::optional<uint32_t> EntryCount;
    bool OmitDirectory = false;
    std::vector<TSegment> Segments;
    // Bytes after the directory.
    std::vector<uint8_t> Trailer;

    TSegment& AddSegment(std::string description = "Playback");

    std::vector<uint8_t> Build() const;
    // Writes Build() to the file; false when it cannot be written.
    bool WriteFile(const std::string& fileName) const;
};

// The usual shape of a recording: a "LOADING" segment with one game-data
// frame (type 0) per loading block, then a "Playback" segment with one
// game-data frame per playback block 0.1 s apart; each segment ends with a
// type-5 frame.
TDemoBuilder SimpleDemo(const std::vector<std::vector<uint8_t>>& loadingBlocks,
                        const std::vector<std::vector<uint8_t>>& playbackBlocks,
                        uint32_t netProtocol = 48, std::string gameDir = "valve");

bool WriteBytes(const std::string& fileName, const std::vector<uint8_t>& bytes);

} // namespace orvalin::demobuilder
