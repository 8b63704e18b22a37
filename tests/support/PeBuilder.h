#pragma once
// Builds small Windows executables (PE images) for the version reader's tests:
// headers, a code section, a resource section with an icon and, optionally, a
// version resource. The offsets of every table are kept so that a test can
// damage exactly the field it means.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvalin::pebuilder {

// One "\StringFileInfo\<Key>" table: name/value pairs, UTF-8.
struct TVersionTable {
    std::string Key = "040904b0";
    std::vector<std::pair<std::string, std::string>> Strings;
};

struct TVersionOptions {
    std::vector<TVersionTable> Tables;
    // Some tools count a string's value length in bytes instead of characters.
    bool ValueLengthInBytes = false;
};

// A VS_VERSIONINFO tree: the fixed file information, the string tables and a
// VarFileInfo with one translation.
std::vector<uint8_t> BuildVersionBlock(const TVersionOptions& options);

struct TPeOptions {
    bool Pe32Plus = false;
    bool WithResources = true; // a resource section and its data directory at all
    // The bytes of the version resource; none gives an image with an icon only.
    std::optional<std::vector<uint8_t>> Version;
    uint32_t VersionLanguage = 0x0409;
    uint32_t VersionName = 1;
};

struct TPeImage {
    std::vector<uint8_t> Bytes;
    // File offsets.
    size_t PeHeader = 0;          // the "PE\0\0" signature
    size_t OptionalHeader = 0;
    size_t ResourceDataDirectory = 0; // RVA and size of the resource table
    size_t SectionTable = 0;
    size_t ResourceRoot = 0;      // the type directory
    size_t VersionTypeEntry = 0;  // its entry for the version type
    size_t NameDirectory = 0;
    size_t NameEntry = 0;
    size_t LanguageDirectory = 0;
    size_t LanguageEntry = 0;
    size_t DataEntry = 0;         // RVA, size, code page, reserved
    size_t VersionBlock = 0;
    uint32_t ResourceRva = 0;

    void PutWord(size_t at, uint16_t value);
    void PutDword(size_t at, uint32_t value);
    uint32_t Dword(size_t at) const;
};

TPeImage BuildPe(const TPeOptions& options);

// A typical executable's strings (version 1.1.2.3 and the like), in one table.
TVersionTable GameStrings(const std::string& key = "040904b0");

} // namespace orvalin::pebuilder
