#pragma once
// The container around the frames by version: how long the header is, which
// frame types there are and what their bodies hold, and what stands between a
// game-data frame's header and its message block. Chosen by the demo protocol
// first, then by the network protocol.

#include "demo/DemoRecords.h"

#include <cstdint>
#include <memory>
#include <span>

namespace orvalin {

// Where the body of a frame type comes from.
enum class TBodySource {
    None,       // the frame header is all
    GameData,   // what stands before the block, the block length, the block
    File,       // read straight from the file
    Copy,       // a copy of BodySize bytes
    DataCopy,   // an int32 length, then a copy of that many bytes
    EndSegment, // ends the segment; no body
};

struct TFrameReading {
    TBodySource Source = TBodySource::EndSegment;
    std::unique_ptr<THLDemoMacro> (*Create)() = nullptr; // none: a plain THLDemoMacro
    const char* Name = "";
    // Copy: the bytes copied. File: the bytes of the body's fixed part.
    int64_t BodySize = 0;
};

struct TDemoLayout {
    const char* Name;
    int64_t HeaderSize;      // 544; 280 for the first releases
    size_t MapNameSize;      // bytes of the header's map field
    size_t GameDirSize;      // bytes of the header's game-dir field with the map checksum after it
    int64_t GameDataPrefix;  // bytes between a game-data frame header and its block length
    // The prefix is the view of the frame (copied and read), else the demo info
    // (whose view fields the frame reads in place, the rest skipped).
    bool PrefixIsView;
    int64_t ChannelHeaderSize; // bytes at the start of a block before its messages
    uint8_t EndOfSegment;    // the frame type that ends a segment
    std::span<const TFrameReading> Frames; // by frame type; types beyond are unknown
    uint8_t FrameTable;      // what a frame of this layout keeps of it (THLDemoMacro::FrameTable)

    // The reading of a frame type; unknown types end the segment and have no name.
    const TFrameReading& FrameReading(uint8_t type) const;
};

// The layout of a demo with these header protocols. Demo protocol 4 is the
// layout of the first releases; any other is read as demo protocol 5.
const TDemoLayout& DemoLayoutFor(uint32_t demoProtocol, uint32_t netProtocol);

// The bytes of the header that say which layout follows (magic, protocols).
inline constexpr int64_t kHeaderLeadSize = 16;

} // namespace orvalin
