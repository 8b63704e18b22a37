/*
 * Builds little-endian byte images for the PE tests. Put16 and Put32 write at an offset, Add16 and
 * Add32 append, and Pad4 aligns to four. BuildVersionBlock nests Node calls, building children
 * first, since every node stores its own total length. BuildPe lays the headers and a .text
 * section over the first 0x400 bytes. It can then add a .rsrc section: directories, data entries
 * and data built in a separate buffer and appended at file offset 0x400. It records file offsets
 * in TPeImage so that tests can patch single fields with PutWord and PutDword.
 */
#include "PeBuilder.h"

#include <cstring>

namespace orvalin::pebuilder {

namespace {

using TBytes = std::vector<uint8_t>;

// Writes in place; the vector must already reach at + 1.
void Put16(TBytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(TBytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Add16(TBytes& b, uint16_t v) {
    b.resize(b.size() + 2);
    Put16(b, b.size() - 2, v);
}
void Add32(TBytes& b, uint32_t v) {
    b.resize(b.size() + 4);
    Put32(b, b.size() - 4, v);
}
// Zero-fills up to the next multiple of four: 6 becomes 8, and 8 stays 8.
void Pad4(TBytes& b) { b.resize((b.size() + 3) & ~size_t{3}); }

// UTF-8 to UTF-16 code units, with the terminating zero.
std::vector<uint16_t> Utf16(const std::string& text) {
    // The lead byte alone sets how many continuation bytes follow: 0xF0 and up takes 3, 0xE0 takes
    // 2, 0xC0 takes 1. Bytes below 0xC0 pass through as their own value. Nothing is validated, and
    // a sequence cut at the end uses the bytes it has.
    std::vector<uint16_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto c0 = static_cast<unsigned char>(text[i]);
        uint32_t c = c0;
        int more = 0;
        if (c0 >= 0xf0) {
            c = c0 & 0x07;
            more = 3;
        } else if (c0 >= 0xe0) {
            c = c0 & 0x0f;
            more = 2;
        } else if (c0 >= 0xc0) {
            c = c0 & 0x1f;
            more = 1;
        }
        ++i;
        for (; more > 0 && i < text.size(); --more, ++i)
            c = c << 6 | (static_cast<unsigned char>(text[i]) & 0x3f);
        // Values above 0xFFFF become a surrogate pair: 0x10000 minus 0x10000 is 0, giving 0xD800
        // and then 0xDC00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<uint16_t>(0xd800 + (c >> 10)));
            out.push_back(static_cast<uint16_t>(0xdc00 + (c & 0x3ff)));
        } else {
            out.push_back(static_cast<uint16_t>(c));
        }
    }
    // The terminating zero is a real unit, so value lengths derived from this count it.
    out.push_back(0);
    return out;
}

void AddUtf16(TBytes& b, const std::string& text) {
    for (uint16_t unit : Utf16(text))
        Add16(b, unit);
}

// One node of the version tree, starting at a four-byte boundary of the block.
TBytes Node(const std::string& key, uint16_t type, const TBytes& value, uint16_t valueLength,
            const std::vector<TBytes>& children) {
    // Six bytes are reserved for total length, value length and type, which are filled in last,
    // once the size is known.
    TBytes b(6);
    AddUtf16(b, key);
    // The value starts on a four-byte boundary, which holds only if the node itself starts on one.
    Pad4(b);
    b.insert(b.end(), value.begin(), value.end());
    for (const TBytes& child : children) {
        // Padding comes before each child and counts in the parent's length; nothing pads after
        // the last child.
        Pad4(b);
        b.insert(b.end(), child.begin(), child.end());
    }
    // The length covers the header, key, padding, value and children, cut to 16 bits.
    Put16(b, 0, static_cast<uint16_t>(b.size()));
    Put16(b, 2, valueLength);
    Put16(b, 4, type);
    return b;
}

} // namespace

std::vector<uint8_t> BuildVersionBlock(const TVersionOptions& options) {
    std::vector<TBytes> tables;
    for (const TVersionTable& table : options.Tables) {
        std::vector<TBytes> strings;
        for (const auto& [name, text] : table.Strings) {
            TBytes value;
            AddUtf16(value, text);
            // The value's byte size halved counts UTF-16 units, terminator included: "1.0" is 4
            // units in 8 bytes, so the stored length is 4, or 8 with ValueLengthInBytes.
            const auto units = static_cast<uint16_t>(value.size() / 2);
            const auto length = static_cast<uint16_t>(options.ValueLengthInBytes ? units * 2 : units);
            strings.push_back(Node(name, 1, value, length, {}));
        }
        // A table node has no value of its own, only its strings as children.
        tables.push_back(Node(table.Key, 1, {}, 0, strings));
    }
    TBytes translation;
    // One translation of two 16-bit words, the same hex digits as the default table key
    // "040904b0".
    Add16(translation, 0x0409);
    Add16(translation, 0x04b0);
    const TBytes var = Node("Translation", 0, translation, 4, {});
    std::vector<TBytes> rootChildren;
    rootChildren.push_back(Node("StringFileInfo", 1, {}, 0, tables));
    rootChildren.push_back(Node("VarFileInfo", 1, {}, 0, {var}));

    TBytes fixed;
    // Thirteen 32-bit words, 52 bytes, passed below as the root node's value length.
    for (uint32_t v : {0xfeef04bdu, 0x00010000u, 0x00010001u, 0x00020003u, 0x00010001u,
                       0x00020003u, 0x3fu, 0u, 0x40004u, 1u, 0u, 0u, 0u})
        Add32(fixed, v);
    return Node("VS_VERSION_INFO", 0, fixed, static_cast<uint16_t>(fixed.size()), rootChildren);
}

// Includes two- and three-byte UTF-8 characters and one four-byte character, which Utf16 turns
// into a surrogate pair.
TVersionTable GameStrings(const std::string& key) {
    TVersionTable table;
    table.Key = key;
    table.Strings = {
        {"CompanyName", "Brightfield Games"},
        {"FileDescription", "Game launcher"},
        {"FileVersion", "1, 1, 2, 3"},
        {"InternalName", "hl"},
        {"LegalCopyright", "Copyright \xc2\xa9 1998"},
        {"LegalTradeMarks", "Brightfield\xe2\x84\xa2"},
        {"OriginalFilename", "hl.exe"},
        {"ProductName", "Half-Life"},
        {"ProductVersion", "1, 1, 2, 3"},
        {"Comments", "Ship build \xf0\x9f\x8e\xae"},
    };
    return table;
}

// Both writers patch in place and need the bytes to exist already.
void TPeImage::PutWord(size_t at, uint16_t value) { Put16(Bytes, at, value); }
void TPeImage::PutDword(size_t at, uint32_t value) { Put32(Bytes, at, value); }
// Little-endian read; at + 3 must lie inside Bytes.
uint32_t TPeImage::Dword(size_t at) const {
    return static_cast<uint32_t>(Bytes[at]) | static_cast<uint32_t>(Bytes[at + 1]) << 8 |
           static_cast<uint32_t>(Bytes[at + 2]) << 16 | static_cast<uint32_t>(Bytes[at + 3]) << 24;
}

TPeImage BuildPe(const TPeOptions& options) {
    // The code sits at file offset 0x200 for 0x200 bytes, so the resources follow at 0x400 with
    // nothing between.
    constexpr uint32_t kCodeRva = 0x1000, kCodeRaw = 0x200, kCodeSize = 0x200;
    constexpr uint32_t kResourceRva = 0x2000, kResourceRaw = 0x400;
    // In a directory entry this bit marks the offset as a subdirectory; leaf entries point to a
    // data entry without it.
    constexpr uint32_t kHighBit = 0x80000000u;

    TPeImage image;
    TBytes& b = image.Bytes;
    // Every header fits in these first 0x200 zero bytes.
    b.assign(kCodeRaw, 0);
    b[0] = 'M';
    b[1] = 'Z';
    // The dword at 0x3c points to the "PE\0\0" signature at 0x80.
    image.PeHeader = 0x80;
    Put32(b, 0x3c, static_cast<uint32_t>(image.PeHeader));
    std::memcpy(&b[image.PeHeader], "PE\0\0", 4);
    const size_t fileHeader = image.PeHeader + 4;
    const uint16_t optionalSize = options.Pe32Plus ? 240 : 224;
    const uint16_t sections = options.WithResources ? 2 : 1;
    Put16(b, fileHeader, options.Pe32Plus ? 0x8664 : 0x14c);
    Put16(b, fileHeader + 2, sections);
    Put16(b, fileHeader + 16, optionalSize);
    Put16(b, fileHeader + 18, 0x0102);
    image.OptionalHeader = fileHeader + 20;
    const size_t o = image.OptionalHeader;
    Put16(b, o, options.Pe32Plus ? 0x20b : 0x10b);
    Put32(b, o + 16, kCodeRva); // entry point
    Put32(b, o + 32, 0x1000);   // section alignment
    Put32(b, o + 36, 0x200);    // file alignment
    // The data directory count sits just before the 8-byte directory entries, and the resource
    // entry is index 2, 16 bytes in.
    const size_t directories = o + (options.Pe32Plus ? 112 : 96);
    Put32(b, directories - 4, 16);
    image.ResourceDataDirectory = directories + 2 * 8;
    // The sections follow the optional header: 0x80 + 4 + 20 + 224 gives 0x178 for PE32, and 0x188
    // with 240 for PE32+. Two 40-byte entries still end below 0x200.
    image.SectionTable = o + optionalSize;

    // Writes the name unterminated, then virtual size and raw size both equal to size, then the
    // RVA and the raw offset.
    auto section = [&](int index, const char* name, uint32_t rva, uint32_t raw, uint32_t size) {
        const size_t s = image.SectionTable + index * 40;
        std::memcpy(&b[s], name, std::strlen(name));
        Put32(b, s + 8, size);
        Put32(b, s + 12, rva);
        Put32(b, s + 16, size);
        Put32(b, s + 20, raw);
    };
    section(0, ".text", kCodeRva, kCodeRaw, kCodeSize);
    // Grows the file to 0x400 and fills the code bytes with 0xcc.
    b.resize(kCodeRaw + kCodeSize, 0xcc);
    // Without resources there is one section and the resource data directory stays zero.
    if (!options.WithResources)
        return image;

    // Resource section: the type directory, then one name and one language
    // directory per type, then the data entries, then the data.
    TBytes r;
    const bool withVersion = options.Version.has_value();
    const uint16_t types = withVersion ? 2 : 1;
    // A directory is a 16-byte header with its id-entry count at +14, followed by 8-byte entries.
    // The function returns the directory's offset in r.
    auto directory = [&](uint16_t idEntries) {
        const size_t at = r.size();
        r.resize(at + 16 + 8 * idEntries);
        Put16(r, at + 14, idEntries);
        return at;
    };
    // With a version, the offsets in r are: root 0 (32 bytes), icon names 32, icon languages 56,
    // version names 80, version languages 104, icon data entry 128, version data entry 144. The
    // icon bytes start at 160.
    const size_t root = directory(types);
    const size_t iconNames = directory(1);
    const size_t iconLanguages = directory(1);
    size_t versionNames = 0, versionLanguages = 0;
    if (withVersion) {
        versionNames = directory(1);
        versionLanguages = directory(1);
    }
    const size_t iconData = r.size();
    // A data entry holds RVA, size and two zero dwords.
    r.resize(r.size() + 16);
    const size_t versionData = r.size();
    if (withVersion)
        r.resize(r.size() + 16);

    // Entries by ascending id, the order the tools write: icon (3), version (16).
    Put32(r, root + 16, 3);
    // The first root entry, at root + 16, holds the icon type id 3 and the high-bit offset of its
    // name directory.
    Put32(r, root + 20, kHighBit | static_cast<uint32_t>(iconNames));
    Put32(r, iconNames + 16, 1);
    Put32(r, iconNames + 20, kHighBit | static_cast<uint32_t>(iconLanguages));
    // The leaf pairs a language id with the offset of its data entry, without the high bit.
    Put32(r, iconLanguages + 16, 0x0409);
    Put32(r, iconLanguages + 20, static_cast<uint32_t>(iconData));
    const TBytes icon(40, 0x11);
    // r starts at the section's start, so an RVA is 0x2000 plus the offset in r: the icon at 160
    // gets 0x20A0.
    Put32(r, iconData, kResourceRva + static_cast<uint32_t>(r.size()));
    Put32(r, iconData + 4, static_cast<uint32_t>(icon.size()));
    r.insert(r.end(), icon.begin(), icon.end());
    // The 40 icon bytes end at 200, already aligned, so the version data starts there, at file
    // offset 0x4C8.
    Pad4(r);
    if (withVersion) {
        // The second root entry, type 16, follows the icon's so the ids stay ascending.
        Put32(r, root + 24, 16);
        Put32(r, root + 28, kHighBit | static_cast<uint32_t>(versionNames));
        Put32(r, versionNames + 16, options.VersionName);
        Put32(r, versionNames + 20, kHighBit | static_cast<uint32_t>(versionLanguages));
        Put32(r, versionLanguages + 16, options.VersionLanguage);
        Put32(r, versionLanguages + 20, static_cast<uint32_t>(versionData));
        Put32(r, versionData, kResourceRva + static_cast<uint32_t>(r.size()));
        Put32(r, versionData + 4, static_cast<uint32_t>(options.Version->size()));
        // File offsets are the section's file start 0x400 plus the offset in r.
        image.VersionBlock = kResourceRaw + r.size();
        r.insert(r.end(), options.Version->begin(), options.Version->end());
        image.VersionTypeEntry = kResourceRaw + root + 24;
        image.NameDirectory = kResourceRaw + versionNames;
        image.NameEntry = image.NameDirectory + 16;
        image.LanguageDirectory = kResourceRaw + versionLanguages;
        image.LanguageEntry = image.LanguageDirectory + 16;
        image.DataEntry = kResourceRaw + versionData;
    }
    // Raw and virtual size are both r's exact size, not rounded to the file alignment.
    const auto rawSize = static_cast<uint32_t>(r.size());
    section(1, ".rsrc", kResourceRva, kResourceRaw, rawSize);
    Put32(b, image.ResourceDataDirectory, kResourceRva);
    Put32(b, image.ResourceDataDirectory + 4, rawSize);
    // b is already 0x400 long here, so the resize changes nothing and r lands right at the
    // section's file offset.
    b.resize(kResourceRaw);
    b.insert(b.end(), r.begin(), r.end());
    image.ResourceRoot = kResourceRaw + root;
    image.ResourceRva = kResourceRva;
    return image;
}

} // namespace orvalin::pebuilder
