#include "platform/PeVersionInfo.h"

#include "platform/text/AsciiText.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace orvalin {

namespace {

// Random access to the bytes of an image; a read that the image cannot supply
// in full fails and delivers nothing.
class TImageSource {
public:
    virtual ~TImageSource() = default;
    virtual uint64_t Size() const = 0;
    virtual bool ReadAt(uint64_t offset, void* destination, size_t count) = 0;
};

class TMemorySource final : public TImageSource {
public:
    explicit TMemorySource(std::span<const uint8_t> bytes) : Bytes(bytes) {}
    uint64_t Size() const override { return Bytes.size(); }
    bool ReadAt(uint64_t offset, void* destination, size_t count) override {
        if (offset > Bytes.size() || count > Bytes.size() - offset)
            return false;
        if (count > 0)
            std::memcpy(destination, Bytes.data() + offset, count);
        return true;
    }

private:
    std::span<const uint8_t> Bytes;
};

class TFileSource final : public TImageSource {
public:
    explicit TFileSource(const std::string& fileName) : File(fileName, std::ios::binary) {
        if (!File)
            return;
        File.seekg(0, std::ios::end);
        const std::streamoff end = File.tellg();
        Length = end > 0 ? static_cast<uint64_t>(end) : 0;
    }
    bool IsOpen() const { return static_cast<bool>(File); }
    uint64_t Size() const override { return Length; }
    bool ReadAt(uint64_t offset, void* destination, size_t count) override {
        if (offset > Length || count > Length - offset)
            return false;
        File.clear();
        File.seekg(static_cast<std::streamoff>(offset));
        File.read(static_cast<char*>(destination), static_cast<std::streamsize>(count));
        return File.gcount() == static_cast<std::streamsize>(count);
    }

private:
    std::ifstream File;
    uint64_t Length = 0;
};

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Dword(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

constexpr uint16_t kPe32Magic = 0x10b;
constexpr uint16_t kPe32PlusMagic = 0x20b;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kVersionType = 16;    // RT_VERSION
constexpr uint32_t kVersionName = 1;     // VS_VERSION_INFO, the id the system asks for
constexpr uint32_t kHighBit = 0x80000000u;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kDirectoryHeaderSize = 16;
constexpr size_t kDirectoryEntrySize = 8;

struct TSection {
    uint32_t VirtualAddress = 0;
    uint32_t RawSize = 0;
    uint32_t RawOffset = 0;
};

// Where an RVA lies in the file: the offset and how many file-backed bytes
// follow it inside its section.
struct TFileRange {
    uint64_t Offset = 0;
    uint64_t Available = 0;
};

class TPeReader {
public:
    explicit TPeReader(TImageSource& source) : Source(source) {}

    std::optional<std::vector<uint8_t>> VersionBlock() {
        uint32_t resourceRva = 0;
        if (!ReadHeaders(resourceRva) || resourceRva == 0)
            return std::nullopt;
        const auto root = Locate(resourceRva);
        if (!root)
            return std::nullopt;
        ResourceStart = root->Offset;
        ResourceSize = root->Available;
        // Three fixed levels (type, name, language), so a table that points
        // back at itself cannot make the walk go round.
        const auto names = FindEntry(0, [](uint32_t id) { return id == kVersionType; }, true);
        if (!names)
            return std::nullopt;
        auto languages = FindEntry(*names, [](uint32_t id) { return id == kVersionName; }, true);
        if (!languages)
            languages = FindEntry(*names, [](uint32_t) { return true; }, true);
        if (!languages)
            return std::nullopt;
        const auto data = FindEntry(*languages, [](uint32_t) { return true; }, false);
        if (!data)
            return std::nullopt;
        return ReadData(*data);
    }

private:
    bool ReadHeaders(uint32_t& resourceRva) {
        uint8_t dos[64];
        if (!Source.ReadAt(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z')
            return false;
        const uint64_t peOffset = Dword(dos + 0x3c);
        uint8_t file[24]; // signature and file header
        if (!Source.ReadAt(peOffset, file, sizeof file) || std::memcmp(file, "PE\0\0", 4) != 0)
            return false;
        const uint16_t sectionCount = Word(file + 6);
        const uint16_t optionalSize = Word(file + 20);
        const uint64_t optionalOffset = peOffset + sizeof file;

        uint8_t magic[2];
        if (optionalSize < 2 || !Source.ReadAt(optionalOffset, magic, 2))
            return false;
        uint32_t countField = 0;
        uint32_t directoriesAt = 0;
        if (Word(magic) == kPe32Magic) {
            countField = 92;
            directoriesAt = 96;
        } else if (Word(magic) == kPe32PlusMagic) {
            countField = 108;
            directoriesAt = 112;
        } else {
            return false;
        }
        const uint32_t resourceAt = directoriesAt + kResourceDirectoryIndex * 8;
        if (optionalSize < resourceAt + 8)
            return false;
        uint8_t count[4];
        uint8_t directory[8];
        if (!Source.ReadAt(optionalOffset + countField, count, 4) ||
            !Source.ReadAt(optionalOffset + resourceAt, directory, 8))
            return false;
        if (Dword(count) <= kResourceDirectoryIndex)
            return false;
        resourceRva = Dword(directory);

        // The section table must lie wholly inside the file before anything is
        // kept of it, so a huge count costs no memory.
        const uint64_t tableOffset = optionalOffset + optionalSize;
        const uint64_t tableSize = uint64_t{sectionCount} * kSectionHeaderSize;
        if (tableOffset > Source.Size() || tableSize > Source.Size() - tableOffset)
            return false;
        Sections.reserve(sectionCount);
        for (uint16_t i = 0; i < sectionCount; ++i) {
            uint8_t header[kSectionHeaderSize];
            if (!Source.ReadAt(tableOffset + i * kSectionHeaderSize, header, sizeof header))
                return false;
            Sections.push_back({Dword(header + 12), Dword(header + 16), Dword(header + 20)});
        }
        return true;
    }

    // The file bytes behind an RVA, limited to its section's raw data and to
    // the file.
    std::optional<TFileRange> Locate(uint32_t rva) const {
        for (const TSection& s : Sections) {
            if (rva < s.VirtualAddress || rva - s.VirtualAddress >= s.RawSize)
                continue;
            const uint64_t offset = uint64_t{s.RawOffset} + (rva - s.VirtualAddress);
            if (offset >= Source.Size())
                return std::nullopt;
            const uint64_t inSection = s.RawSize - (rva - s.VirtualAddress);
            return TFileRange{offset, std::min<uint64_t>(inSection, Source.Size() - offset)};
        }
        return std::nullopt;
    }

    bool ReadResource(uint64_t at, void* destination, size_t count) {
        if (at > ResourceSize || count > ResourceSize - at)
            return false;
        return Source.ReadAt(ResourceStart + at, destination, count);
    }

    // The target of the first entry of the directory at `at` (an offset into
    // the resource data) whose id satisfies `wanted` and whose target is a
    // subdirectory (or, with subdirectory false, a data entry).
    template <typename Wanted>
    std::optional<uint32_t> FindEntry(uint32_t at, Wanted wanted, bool subdirectory) {
        uint8_t header[kDirectoryHeaderSize];
        if (!ReadResource(at, header, sizeof header))
            return std::nullopt;
        const uint32_t count = uint32_t{Word(header + 12)} + Word(header + 14);
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t entry[kDirectoryEntrySize];
            if (!ReadResource(uint64_t{at} + kDirectoryHeaderSize + uint64_t{i} * kDirectoryEntrySize,
                              entry, sizeof entry))
                return std::nullopt;
            const uint32_t name = Dword(entry);
            const uint32_t target = Dword(entry + 4);
            if ((name & kHighBit) != 0 || !wanted(name))
                continue; // entries named by a string never match an id
            if (((target & kHighBit) != 0) != subdirectory)
                continue;
            return target & ~kHighBit;
        }
        return std::nullopt;
    }

    std::optional<std::vector<uint8_t>> ReadData(uint32_t at) {
        uint8_t entry[16];
        if (!ReadResource(at, entry, sizeof entry))
            return std::nullopt;
        const uint32_t size = Dword(entry + 4);
        const auto range = Locate(Dword(entry));
        if (!range || size < 6 || size > range->Available)
            return std::nullopt;
        std::vector<uint8_t> block(size);
        if (!Source.ReadAt(range->Offset, block.data(), block.size()))
            return std::nullopt;
        return block;
    }

    TImageSource& Source;
    std::vector<TSection> Sections;
    uint64_t ResourceStart = 0;
    uint64_t ResourceSize = 0;
};

// One node of the version tree: length, value length, type, key, value and
// children, each part aligned to four bytes from the start of the block.
struct TVersionNode {
    size_t Start = 0;
    size_t End = 0;        // one past the node's last byte
    size_t KeyStart = 0;
    size_t KeyEnd = 0;     // at the key's terminating zero
    size_t ValueStart = 0;
    uint16_t ValueLength = 0;
    uint16_t Type = 0;
};

size_t Align4(size_t offset) { return (offset + 3) & ~size_t{3}; }

// Parses the node at `at`, which must end within `limit`.
std::optional<TVersionNode> ParseNode(std::span<const uint8_t> block, size_t at, size_t limit) {
    if (at > limit || limit - at < 6)
        return std::nullopt;
    const uint16_t length = Word(&block[at]);
    if (length < 6 || length > limit - at)
        return std::nullopt;
    TVersionNode node;
    node.Start = at;
    node.End = at + length;
    node.ValueLength = Word(&block[at + 2]);
    node.Type = Word(&block[at + 4]);
    node.KeyStart = at + 6;
    size_t p = node.KeyStart;
    while (p + 2 <= node.End && Word(&block[p]) != 0)
        p += 2;
    if (p + 2 > node.End)
        return std::nullopt; // a key without its zero
    node.KeyEnd = p;
    node.ValueStart = std::min(Align4(p + 2), node.End);
    return node;
}

bool KeyIs(std::span<const uint8_t> block, const TVersionNode& node, std::string_view key) {
    if ((node.KeyEnd - node.KeyStart) / 2 != key.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i) {
        const uint32_t unit = Word(&block[node.KeyStart + 2 * i]);
        // A UTF-16 unit above 0xFF matches no byte of the key.
        if (unit > 0xFF || AsciiLowerChar(static_cast<char>(unit)) != AsciiLowerChar(key[i]))
            return false;
    }
    return true;
}

// The child of `parent` with the given key; children start after the value.
std::optional<TVersionNode> FindChild(std::span<const uint8_t> block, const TVersionNode& parent,
                                      size_t valueBytes, std::string_view key) {
    size_t at = Align4(parent.ValueStart + valueBytes);
    while (at < parent.End) {
        const auto child = ParseNode(block, at, parent.End);
        if (!child)
            return std::nullopt;
        if (KeyIs(block, *child, key))
            return child;
        at = Align4(child->End); // at least 8 bytes further, so the walk ends
    }
    return std::nullopt;
}

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// UTF-16 text from `at` up to its zero or `end`; broken surrogates become U+FFFD.
std::string Utf16ToUtf8(std::span<const uint8_t> block, size_t at, size_t end) {
    std::string out;
    while (at + 2 <= end) {
        uint32_t c = Word(&block[at]);
        at += 2;
        if (c == 0)
            break;
        if (c >= 0xd800 && c < 0xdc00) {
            const uint32_t low = at + 2 <= end ? Word(&block[at]) : 0;
            if (low >= 0xdc00 && low < 0xe000) {
                c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                at += 2;
            } else {
                c = 0xfffd;
            }
        } else if (c >= 0xdc00 && c < 0xe000) {
            c = 0xfffd;
        }
        AppendUtf8(out, c);
    }
    return out;
}

// A resource whose bytes do not start a version tree is no version information.
std::optional<std::vector<uint8_t>> CheckedBlock(std::optional<std::vector<uint8_t>> block) {
    if (!block)
        return std::nullopt;
    const auto root = ParseNode(*block, 0, block->size());
    if (!root || !KeyIs(*block, *root, "VS_VERSION_INFO"))
        return std::nullopt;
    return block;
}

} // namespace

std::optional<std::vector<uint8_t>> ExtractVersionBlock(std::span<const uint8_t> image) {
    TMemorySource source(image);
    return CheckedBlock(TPeReader(source).VersionBlock());
}

std::optional<std::vector<uint8_t>> ReadVersionBlock(const std::string& fileName) {
    TFileSource source(fileName);
    if (!source.IsOpen())
        return std::nullopt;
    return CheckedBlock(TPeReader(source).VersionBlock());
}

std::optional<std::string> QueryVersionString(std::span<const uint8_t> block,
                                              std::string_view table, std::string_view name) {
    const auto root = ParseNode(block, 0, block.size());
    if (!root || !KeyIs(block, *root, "VS_VERSION_INFO"))
        return std::nullopt;
    // The root's value (the fixed file information) is counted in bytes.
    const auto strings = FindChild(block, *root, root->ValueLength, "StringFileInfo");
    if (!strings)
        return std::nullopt;
    const auto language = FindChild(block, *strings, 0, table);
    if (!language)
        return std::nullopt;
    const auto entry = FindChild(block, *language, 0, name);
    if (!entry)
        return std::nullopt;
    if (entry->ValueLength == 0)
        return std::string();
    // Some tools count the value in bytes rather than characters; reading up
    // to the zero inside the node serves both.
    return Utf16ToUtf8(block, entry->ValueStart, entry->End);
}

} // namespace orvalin
