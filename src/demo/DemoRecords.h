#pragma once
// The in-memory records of a demo: header, directory entry and the frame
// family, each read from a stream with the primitive reads.

#include "demo/FieldVisitor.h"
#include "demo/FrameList.h"
#include "demo/RecordHeap.h"
#include "demo/ServerMessage.h"
#include "demo/Stream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

inline constexpr int64_t kDemoHeaderSize = 544;
inline constexpr int64_t kDirectoryEntrySize = 92;
inline constexpr int64_t kFrameHeaderSize = 9;
inline constexpr uint32_t kMaxDirectoryEntries = 1024;
// A play-sound sample longer than this must fit in what the file has left.
inline constexpr uint32_t kMaxUnboundedSampleLength = 4096;

// "1.0.1.6" for 40 ... "1.1.1.x" for 46, "N/A" for any other protocol.
std::string VersionTextForProtocol(uint32_t netProtocol);

class THLDemoHeader {
public:
    std::string VersionText;
    std::array<char, 8> Magic{};
    uint32_t DemoProtocol = 0;
    uint32_t NetProtocol = 0;
    std::array<char, 260> MapName{};
    std::array<char, 264> GameDir{};
    int32_t DirOffset = 0;

    // Copies the header (544 bytes, 280 for the first releases: the protocols
    // at its start say which) from the stream, which stands at offset 0, and
    // reads the fields from the copy; leaves the stream at its end. Throws
    // EDemoReadError before any field changes when the stream cannot supply it.
    void ReadHeader(TStream& stream);
};


class THLDirectoryEntry {
public:
    uint32_t EntryType = 0;
    std::array<char, 64> Description{};
    uint32_t Flags = 0;
    int32_t CDTrack = 0;
    float TrackTime = 0;
    uint32_t FrameCount = 0;
    uint32_t Offset = 0;
    uint32_t Length = 0;
    TFrameList Frames;

    // Reads the eight fields from a 92-byte copy.
    void ReadEntry(TStream& stream);
};

// A frame: the 9-byte header, then a body whose layout depends on the type.
// The smallest frames are 9 bytes of the file: the record keeps no more than
// the header's fields (24 bytes). The two bytes come last, so that a frame
// class whose first field is a byte or two puts it in the padding after them.
class THLDemoMacro {
public:
    uint32_t FileOffset = 0;
    float Time = 0;
    uint32_t FrameNumber = 0;
    uint8_t MacroType = 0;
    // Which frame table gives the type its meaning: 0 for demo protocol 5, 1 for
    // demo protocol 4 (whose types mean other things).
    uint8_t FrameTable = 0;

    // The type's name in its table ("game data", "2:n/a", ...); empty for an unknown type.
    std::string_view Name() const;

    THLDemoMacro() = default;
    virtual ~THLDemoMacro() = default;
    // Frames live as long as their reading: cut from the blocks of the record
    // heap, where their list finds them by block and place.
    static void* operator new(size_t size) {
        if (size > kLargestBlockRecord)
            throw std::length_error("a frame record larger than a block's records");
        return AllocateRecord(size);
    }
    static void operator delete(void* frame, size_t size) noexcept { ReleaseRecord(frame, size); }
    // Takes over FileOffset, MacroType, FrameTable, Time and FrameNumber (and so the name).
    void CreateFrom(const THLDemoMacro& other);
    virtual void ReadBody(TStream& /*stream*/) {}
    // Bytes of the body beyond the fixed part of its type (a play-sound sample).
    virtual int64_t VariableBodySize() const { return 0; }
    // Lists the body fields (not the five common ones).
    virtual void VisitFields(TFieldVisitor& /*visitor*/) const {}
};

// Where the recording player stood and looked when a game-data frame was written.
struct TFrameView {
    std::array<float, 3> Origin{};
    float Yaw = 0;      // degrees
    uint8_t Entity = 0; // the player's entity number (slot + 1); 0: not said
    int32_t Health = -1; // -1: not said; 0 or less while the player is dead
};

// Types 0 and 1: a block of network messages.
class THLDemoMacroServerMessage : public THLDemoMacro {
public:
    uint32_t BlockOffset = 0; // file offset of the block's first byte
    int32_t BlockLength = 0;
    TMessageList Messages;
    void VisitFields(TFieldVisitor& visitor) const override;
    // The recording player's view of the frame; false when the frame keeps none
    // (a recording made through HLTV writes no view).
    virtual bool View(TFrameView& /*view*/) const { return false; }
};

class THLDemoMacroClientCommand : public THLDemoMacro {
public:
    std::array<char, 64> Command{};
    void ReadBody(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

class THLDemoMacro_4 : public THLDemoMacro {
public:
    std::array<char, 32> Data{};
    void ReadBody(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

class THLDemoMacro_6 : public THLDemoMacro {
public:
    uint32_t Value1 = 0;
    uint32_t Value2 = 0;
    float Value3 = 0;
    std::array<char, 72> Data{};
    void ReadBody(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

class THLDemoMacro_7 : public THLDemoMacro {
public:
    uint32_t Value1 = 0;
    uint32_t Value2 = 0;
    void ReadBody(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

class THLDemoMacro_8 : public THLDemoMacro {
public:
    uint32_t Channel = 0;
    uint32_t SampleLength = 0;
    std::string Sample; // SampleLength bytes, zero bytes included
    float Attenuation = 0;
    float Volume = 0;
    uint32_t SoundFlags = 0;
    uint32_t Pitch = 0;
    void ReadBody(TStream& stream) override;
    int64_t VariableBodySize() const override { return SampleLength; }
    void VisitFields(TFieldVisitor& visitor) const override;
};

class THLDemoMacro_9 : public THLDemoMacro {
public:
    int32_t DataLength = 0; // read by the reading procedure before the body copy
    std::string Data;
    void ReadBody(TStream& stream) override;
    void VisitFields(TFieldVisitor& visitor) const override;
};

} // namespace orvalin
