// The version reader on executables made by our PE builder: the ten strings of
// the chosen language, files without version information leaving the
// properties alone, and damaged or hostile tables read as no information.
#include "PeBuilder.h"
#include "platform/EPInfoExe.h"
#include "platform/PeVersionInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <functional>
#include <random>
#include <unistd.h>

using namespace orvalin;
using namespace orvalin::pebuilder;
namespace fs = std::filesystem;

namespace {

class PeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = fs::temp_directory_path() /
                 ("orvalin-pe-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }

    // Writes the bytes to Folder/name and returns the full path. The stream is a temporary, so it
    // is closed and flushed at the end of this statement, before the reader opens the file.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path path = Folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    // The text overload copies the characters into bytes; it writes the shell script and the empty
    // file that are not images.
    std::string Write(const std::string& name, const std::string& text) {
        return Write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

    fs::path Folder;
};

// Builds a PE32 image, or PE32+ when asked, whose version block holds the given string tables; by
// default that is the single table from GameStrings().
std::vector<uint8_t> GameExe(bool pe32Plus = false, std::vector<TVersionTable> tables = {GameStrings()}) {
    TPeOptions options;
    options.Pe32Plus = pe32Plus;
    options.Version = BuildVersionBlock({tables});
    return BuildPe(options).Bytes;
}

// Gathers the ten properties in a fixed order, so one EXPECT_EQ compares a whole reading against
// kGameValues or against ten empty strings.
std::vector<std::string> AllTen(const TEPInfoExe& info) {
    return {info.CompanyName(),     info.FileDescription(),  info.FileVersion(),
            info.InternalName(),    info.LegalCopyright(),   info.LegalTradeMarks(),
            info.OriginalFilename(), info.ProductName(),      info.ProductVersion(),
            info.Comments()};
}

// Expected values in AllTen's order. The escaped bytes are UTF-8 sequences of two, three and four
// bytes, so the reader's conversion of non-ASCII text is checked, including a character that needs
// two UTF-16 units.
const std::vector<std::string> kGameValues = {
    "Brightfield Games", "Game launcher",         "1, 1, 2, 3", "hl",
    "Copyright \xc2\xa9 1998", "Brightfield\xe2\x84\xa2", "hl.exe", "Half-Life",
    "1, 1, 2, 3",        "Ship build \xf0\x9f\x8e\xae"};

} // namespace

TEST_F(PeFiles, ReadsTheTenStringsOfBothImageKinds) {
    for (bool pe32Plus : {false, true}) {
        TEPInfoExe info;
        // A new object starts with LangId "0409", the language of the table GameStrings() builds
        // by default, so no language is set before reading.
        EXPECT_EQ(info.LangId, "0409");
        info.ExeName = Write(pe32Plus ? "hl64.exe" : "hl.exe", GameExe(pe32Plus));
        info.ReadVersionInfo();
        EXPECT_EQ(AllTen(info), kGameValues) << (pe32Plus ? "PE32+" : "PE32");
    }
}

TEST_F(PeFiles, ValueLengthsCountedInBytesReadTheSame) {
    TPeOptions options;
    // The second member makes the builder write value lengths counted in bytes rather than in
    // characters. The reader must produce the same ten strings either way.
    options.Version = BuildVersionBlock({{GameStrings()}, true});
    TEPInfoExe info;
    info.ExeName = Write("bytes.exe", BuildPe(options).Bytes);
    info.ReadVersionInfo();
    EXPECT_EQ(AllTen(info), kGameValues);
}

TEST_F(PeFiles, TheLanguageIdChoosesTheTable) {
    // A second table under language "0407" holds only two of the ten strings.
    TVersionTable german = GameStrings("040704b0");
    german.Strings = {{"FileVersion", "4, 0, 0, 7"}, {"ProductName", "Halbwertszeit"}};
    const std::string both = Write("both.exe", GameExe(false, {GameStrings(), german}));
    const std::string germanOnly = Write("de.exe", GameExe(false, {german}));

    TEPInfoExe info;
    // "0407" picks the German table out of a file that also holds the English one.
    info.LangId = "0407";
    info.ExeName = both;
    info.ReadVersionInfo();
    EXPECT_EQ(info.FileVersion(), "4, 0, 0, 7");
    EXPECT_EQ(info.ProductName(), "Halbwertszeit");
    EXPECT_EQ(info.CompanyName(), ""); // the German table lacks it

    // The file has version information, just not in the default language:
    // every property is read, and reads as empty.
    TEPInfoExe english;
    // With the default "0409", the same two-table file gives the English values.
    english.ExeName = both;
    english.ReadVersionInfo();
    EXPECT_EQ(english.FileVersion(), "1, 1, 2, 3");
    // Re-reading into an object that already holds values: this file has a version block, so all
    // ten are overwritten with empty strings. Compare the next test, where a file without a block
    // leaves earlier values in place.
    english.ExeName = germanOnly;
    english.ReadVersionInfo();
    EXPECT_EQ(AllTen(english), std::vector<std::string>(10));
}

TEST_F(PeFiles, TableNamesCompareWithoutLetterCase) {
    TEPInfoExe info;
    info.LangId = "0409";
    // The table name is written with upper-case hex digits, yet it still matches the lower-case
    // language id.
    info.ExeName = Write("upper.exe", GameExe(false, {GameStrings("040904B0")}));
    info.ReadVersionInfo();
    EXPECT_EQ(info.FileVersion(), "1, 1, 2, 3");
}

TEST_F(PeFiles, FilesWithoutVersionInformationLeaveThePropertiesAsTheyAre) {
    TPeOptions iconOnly;
    TPeOptions noResources;
    noResources.WithResources = false;
    // Every entry lacks a readable version block, whether the file is an image without one, not an
    // image at all, empty, missing, or a folder.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"icon only", Write("icon.exe", BuildPe(iconOnly).Bytes)},
        {"no resources", Write("bare.exe", BuildPe(noResources).Bytes)},
        {"shell script", Write("hl.sh", "#!/bin/sh\nexec ./hl_linux \"$@\"\n")},
        {"empty file", Write("empty.exe", "")},
        {"missing file", (Folder / "missing.exe").string()},
        {"folder", Folder.string()},
    };
    const std::string good = Write("hl.exe", GameExe());
    for (const auto& [what, file] : files) {
        // A fresh object has nothing set, so after reading such a file all ten stay empty.
        TEPInfoExe fresh;
        fresh.ExeName = file;
        fresh.ReadVersionInfo();
        EXPECT_EQ(AllTen(fresh), std::vector<std::string>(10)) << what;

        // An object that first read the good image keeps those values when the second file has no
        // version information.
        TEPInfoExe info;
        info.ExeName = good;
        info.ReadVersionInfo();
        info.ExeName = file;
        info.ReadVersionInfo();
        EXPECT_EQ(AllTen(info), kGameValues) << what;
    }
}

// Damage to one field of an otherwise good image, which must then read as an
// image without version information.
struct THostileCase {
    const char* Name;
    std::function<void(TPeImage&)> Damage;
};

class HostileImages : public ::testing::TestWithParam<THostileCase> {};

// The image extracts before the damage, so the failure afterwards comes from the one damaged
// field.
TEST_P(HostileImages, ReadAsNoVersionInformation) {
    TPeOptions options;
    options.Version = BuildVersionBlock({{GameStrings()}});
    TPeImage image = BuildPe(options);
    ASSERT_TRUE(ExtractVersionBlock(image.Bytes).has_value());
    GetParam().Damage(image);
    EXPECT_FALSE(ExtractVersionBlock(image.Bytes).has_value());
}

// The high bit of a resource entry's offset marks it as pointing to a subdirectory rather than to
// a data entry. Offsets are relative to the resource root.
constexpr uint32_t kDir = 0x80000000u;

// Offsets used below: 0x3c holds the PE header offset. The COFF header starts 4 bytes after the
// signature; +2 is the section count and +16 the optional header size. The count of data
// directories sits 20 bytes before the resource directory, because the resource directory is entry
// 2 (16 bytes in) plus the 4-byte count. +40+20 is the raw data offset of the second 40-byte
// section header. 0x107 is neither the PE32 (0x10b) nor the PE32+ (0x20b) magic.
INSTANTIATE_TEST_SUITE_P(
    PeVersion, HostileImages,
    ::testing::Values(
        THostileCase{"PeOffsetPastTheEnd", [](TPeImage& i) { i.PutDword(0x3c, 0xfffffff0u); }},
        THostileCase{"NoPeSignature", [](TPeImage& i) { i.Bytes[i.PeHeader] = 'N'; }},
        THostileCase{"UnknownOptionalHeader", [](TPeImage& i) { i.PutWord(i.OptionalHeader, 0x107); }},
        THostileCase{"OptionalHeaderTooShort",
                     [](TPeImage& i) { i.PutWord(i.PeHeader + 4 + 16, 64); }},
        THostileCase{"TooFewDataDirectories",
                     [](TPeImage& i) { i.PutDword(i.ResourceDataDirectory - 20, 2); }},
        THostileCase{"SectionTablePastTheEnd",
                     [](TPeImage& i) { i.PutWord(i.PeHeader + 4 + 2, 0xffff); }},
        THostileCase{"ResourcesInNoSection",
                     [](TPeImage& i) { i.PutDword(i.ResourceDataDirectory, 0x7fff0000u); }},
        THostileCase{"SectionDataPastTheEnd",
                     [](TPeImage& i) { i.PutDword(i.SectionTable + 40 + 20, 0xfffff000u); }},
        THostileCase{"TypeEntryLoopsToTheRoot",
                     [](TPeImage& i) { i.PutDword(i.VersionTypeEntry + 4, kDir | 0); }},
        THostileCase{"NameEntryLoopsToItself",
                     [](TPeImage& i) {
                         // Points the name entry back at its own directory. A walk that followed
                         // it would never end, so the reader has to refuse it.
                         i.PutDword(i.NameEntry + 4,
                                    kDir | static_cast<uint32_t>(i.NameDirectory - i.ResourceRoot));
                     }},
        THostileCase{"LanguageEntryLoopsToItself",
                     [](TPeImage& i) {
                         // The same self-loop, one level down at the language directory.
                         i.PutDword(i.LanguageEntry + 4,
                                    kDir | static_cast<uint32_t>(i.LanguageDirectory -
                                                                 i.ResourceRoot));
                     }},
        THostileCase{"SubdirectoryPastTheSection",
                     [](TPeImage& i) { i.PutDword(i.VersionTypeEntry + 4, kDir | 0x7ffffff0u); }},
        THostileCase{"HugeEntryCounts",
                     [](TPeImage& i) {
                         // No type matches, so the walk runs into the section's end.
                         i.PutWord(i.ResourceRoot + 12, 0xffff);
                         // +12 and +14 are the root's named and id entry counts. Together that is
                         // 131070 entries of 8 bytes, far beyond the section.
                         i.PutWord(i.ResourceRoot + 14, 0xffff);
                         // 17 is not the version resource type (16), so no entry matches.
                         i.PutDword(i.VersionTypeEntry, 17);
                     }},
        THostileCase{"DataEntryPastTheSection",
                     [](TPeImage& i) { i.PutDword(i.LanguageEntry + 4, 0x7ffffff0u); }},
        THostileCase{"DataPastTheEnd",
                     [](TPeImage& i) { i.PutDword(i.DataEntry, i.ResourceRva + 0x100000u); }},
        THostileCase{"DataInNoSection", [](TPeImage& i) { i.PutDword(i.DataEntry, 0x10u); }},
        THostileCase{"HugeDataSize", [](TPeImage& i) { i.PutDword(i.DataEntry + 4, 0xfffffff0u); }},
        THostileCase{"DataOneBytePastTheSection",
                     [](TPeImage& i) { i.PutDword(i.DataEntry + 4, i.Dword(i.DataEntry + 4) + 1); }},
        THostileCase{"VersionLengthZero", [](TPeImage& i) { i.PutWord(i.VersionBlock, 0); }},
        THostileCase{"VersionLongerThanItsResource",
                     [](TPeImage& i) {
                         // Makes the block claim 4 bytes more than its data entry's size. The cast
                         // to 16 bits keeps the low bits only.
                         i.PutWord(i.VersionBlock,
                                   static_cast<uint16_t>(i.Dword(i.DataEntry + 4) + 4));
                     }},
        THostileCase{"NotAVersionTree", [](TPeImage& i) { i.Bytes[i.VersionBlock + 6] = 'X'; }}),
    [](const auto& info) { return std::string(info.param.Name); });

// Every prefix shorter than the whole file must fail. The assertion below puts the version block
// at the very end, so even a cut of only the last byte truncates the block itself.
TEST(PeVersion, EveryTruncationReadsAsNoVersionInformation) {
    TPeOptions options;
    options.Version = BuildVersionBlock({{GameStrings()}});
    const TPeImage image = BuildPe(options);
    ASSERT_EQ(image.VersionBlock + options.Version->size(), image.Bytes.size());
    for (size_t length = 0; length < image.Bytes.size(); ++length) {
        const std::span<const uint8_t> cut(image.Bytes.data(), length);
        EXPECT_FALSE(ExtractVersionBlock(cut).has_value()) << length;
    }
}

TEST(PeVersion, DamagedStringTablesLoseOnlyWhatTheyBreak) {
    TPeOptions options;
    options.Version = BuildVersionBlock({{GameStrings()}});
    // The block is taken out once, and the later damage is done to copies of it, read directly
    // with QueryVersionString.
    const auto block = *ExtractVersionBlock(BuildPe(options).Bytes);
    const auto read = [](const std::vector<uint8_t>& b, const char* name) {
        return QueryVersionString(b, "040904b0", name);
    };
    ASSERT_EQ(read(block, "CompanyName"), "Brightfield Games");
    ASSERT_EQ(read(block, "Comments"), "Ship build \xf0\x9f\x8e\xae");

    // Find the first string node (CompanyName) by its key.
    const std::u16string key = u"CompanyName";
    size_t keyAt = 0;
    // Scans even offsets for the key's UTF-16 units, compared in the host's byte order.
    for (size_t p = 0; p + 2 * key.size() <= block.size(); p += 2)
        if (std::memcmp(&block[p], key.data(), 2 * key.size()) == 0) {
            keyAt = p;
            break;
        }
    // The block opens with its own header, so the key cannot sit at offset 0, and 0 means not
    // found.
    ASSERT_NE(keyAt, 0u);
    // A string node starts with three 16-bit words (length, value length, type), 6 bytes before
    // its key.
    const size_t node = keyAt - 6;

    // A string node claiming more than its table holds ends the table's walk.
    auto tooLong = block;
    // The node's length becomes 0x7fff, far more than the table holds.
    tooLong[node] = 0xff;
    tooLong[node + 1] = 0x7f;
    EXPECT_EQ(read(tooLong, "CompanyName"), std::nullopt);
    // Comments, a later node, is lost too. This shows the walk stops for the whole table instead
    // of skipping the bad node.
    EXPECT_EQ(read(tooLong, "Comments"), std::nullopt);

    // A key that never ends is no match; a value without its zero stops at
    // the node's end.
    auto endless = block;
    // The node's own length, read little-endian from its first two bytes.
    const uint16_t length = static_cast<uint16_t>(block[node] | block[node + 1] << 8);
    // Fills everything from the key to the node's end with 'A' units, so the key has no
    // terminating zero inside its node.
    for (size_t p = keyAt; p < node + length; p += 2) {
        endless[p] = 'A';
        endless[p + 1] = 0;
    }
    EXPECT_EQ(read(endless, "CompanyName"), std::nullopt);
    auto unterminated = block;
    // The last unit of this node is the value's terminator. Replacing it lets the value run to the
    // node's end, and the next node, found by length, still reads.
    unterminated[node + length - 2] = 'x'; // the value's zero
    EXPECT_EQ(read(unterminated, "CompanyName"), "Brightfield Gamesx");
    EXPECT_EQ(read(unterminated, "FileDescription"), "Game launcher");
}

// The fixed seed makes failures reproduce. Each round overwrites 1 to 4 random bytes. Any block
// extracted must be no larger than the file, and querying it must return.
TEST(PeVersion, RandomDamageNeverReadsOutsideTheImage) {
    TPeOptions options;
    options.Version = BuildVersionBlock({{GameStrings()}});
    const TPeImage image = BuildPe(options);
    std::mt19937 random(20240611);
    std::uniform_int_distribution<size_t> position(0, image.Bytes.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    for (int round = 0; round < 4000; ++round) {
        auto bytes = image.Bytes;
        const int hits = 1 + round % 4;
        for (int h = 0; h < hits; ++h)
            bytes[position(random)] = static_cast<uint8_t>(value(random));
        const auto block = ExtractVersionBlock(bytes);
        if (!block)
            continue;
        ASSERT_LE(block->size(), bytes.size());
        for (const char* name : {"CompanyName", "FileVersion", "Comments"})
            (void)QueryVersionString(*block, "040904b0", name);
    }
}
