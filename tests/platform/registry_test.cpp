// The registry access behaves the same on the memory and the file store.
#include "RegistryTestFolder.h"

#include "platform/FileRegistryStore.h"
#include "platform/MemoryRegistryStore.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvalin {
namespace {

using StoreMaker = std::function<std::unique_ptr<TRegistryStore>(const std::filesystem::path&)>;

struct TStoreKind {
    const char* Name;
    StoreMaker Make;
};

// Each test gets a fresh temporary folder and a store of the parameter's kind. Members are built
// in declaration order, so Folder exists before Store, and Reg keeps a reference to *Store.
class RegistryTest : public ::testing::TestWithParam<TStoreKind> {
protected:
    test::TTempFolder Folder;
    std::unique_ptr<TRegistryStore> Store = GetParam().Make(Folder.path() / "orvalin");
    TRegistry Reg{*Store};
};

TEST_P(RegistryTest, OpenWithoutCreateFailsAndCreateMakesEveryParent) {
    // Opening a missing key without create fails and leaves no key open.
    EXPECT_FALSE(Reg.OpenKey("\\Software\\Brannic\\Orvalin\\", false));
    EXPECT_FALSE(Reg.HasOpenKey());
    ASSERT_TRUE(Reg.OpenKey("\\Software\\Brannic\\Orvalin\\", true));
    // The current path is kept without leading or trailing separators.
    EXPECT_EQ(Reg.CurrentPath(), "Software\\Brannic\\Orvalin");
    EXPECT_TRUE(Reg.KeyExists("\\Software\\Brannic"));
    EXPECT_TRUE(Reg.KeyExists("\\Software"));
    // Key names match without letter case, as in a registry.
    EXPECT_TRUE(Reg.OpenKeyReadOnly("\\SOFTWARE\\brannic\\orvalin"));
    // The other root is separate.
    Reg.SetRootKey(TRegistryRoot::ClassesRoot);
    // ClassesRoot has its own tree, so keys made under the first root do not show there.
    EXPECT_FALSE(Reg.KeyExists("\\Software"));
}

TEST_P(RegistryTest, RelativeKeysOpenBelowTheOpenKey) {
    ASSERT_TRUE(Reg.OpenKey("\\Orvalin", true));
    // With no leading separator the path is taken below the open key.
    ASSERT_TRUE(Reg.OpenKey("shell\\open\\command\\", true));
    EXPECT_EQ(Reg.CurrentPath(), "Orvalin\\shell\\open\\command");
}

TEST_P(RegistryTest, ValuesKeepTheirTypeAndNamesMatchWithoutCase) {
    ASSERT_TRUE(Reg.OpenKey("\\Software\\Brannic\\Orvalin", true));
    Reg.WriteString("GamePath", "C:\\Games\\Half-Life\\hl.exe");
    Reg.WriteInteger("MovieFPS", -25);
    Reg.WriteBool("CloseOnPlay", true);
    // The empty name is the key's default value.
    Reg.WriteString("", "the default value");
    Reg.CloseKey();

    ASSERT_TRUE(Reg.OpenKeyReadOnly("\\Software\\Brannic\\Orvalin"));
    EXPECT_EQ(Reg.ReadString("gamepath"), "C:\\Games\\Half-Life\\hl.exe");
    EXPECT_EQ(Reg.ReadInteger("MovieFPS"), -25);
    EXPECT_TRUE(Reg.ReadBool("CloseOnPlay"));
    EXPECT_EQ(Reg.ReadString(""), "the default value");
    EXPECT_EQ(Reg.GetDataType("GamePath"), TRegistryDataType::String);
    // A bool is stored with the number type.
    EXPECT_EQ(Reg.GetDataType("CloseOnPlay"), TRegistryDataType::Number);
    EXPECT_FALSE(Reg.ValueExists("Missing"));
    // A missing value reads as an empty string without an error, unlike ReadInteger on a missing
    // value below.
    EXPECT_EQ(Reg.ReadString("Missing"), "");
}

TEST_P(RegistryTest, ReadsOfTheWrongTypeOrOfNothingRaiseTheRegistryErrors) {
    ASSERT_TRUE(Reg.OpenKey("\\Software\\Brannic\\Orvalin", true));
    // MovieFPS is stored as a string, so reading it as an integer or a bool fails the type check.
    Reg.WriteString("MovieFPS", "30");
    Reg.WriteInteger("Version", 6);
    auto message = [&](auto read) {
        try {
            read();
        } catch (const ERegistryError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { Reg.ReadInteger("MovieFPS"); }), "Invalid data type for 'MovieFPS'");
    EXPECT_EQ(message([&] { Reg.ReadBool("MovieFPS"); }), "Invalid data type for 'MovieFPS'");
    EXPECT_EQ(message([&] { Reg.ReadString("Version"); }), "Invalid data type for 'Version'");
    EXPECT_EQ(message([&] { Reg.ReadInteger("DemoSpeed"); }), "Failed to get data for 'DemoSpeed'");

    // On a key opened read-only, every write throws and creates nothing, the default value
    // included.
    ASSERT_TRUE(Reg.OpenKeyReadOnly("\\Software\\Brannic\\Orvalin"));
    EXPECT_EQ(message([&] { Reg.WriteString("GamePath", "x"); }),
              "Failed to set data for 'GamePath'");
    EXPECT_EQ(message([&] { Reg.WriteString("", "x"); }), "Failed to set data for ''");
    EXPECT_FALSE(Reg.ValueExists("GamePath"));
}

TEST_P(RegistryTest, DeleteKeyTakesItsSubkeysAndNothingBeside) {
    Reg.SetRootKey(TRegistryRoot::ClassesRoot);
    // OrvalinOther shares a prefix with Orvalin, so deletion must match whole key names, not
    // prefixes.
    ASSERT_TRUE(Reg.OpenKey("\\Orvalin\\shell\\open\\command", true));
    Reg.WriteString("", "\"/opt/orvalin\" %1");
    ASSERT_TRUE(Reg.OpenKey("\\Orvalin\\DefaultIcon", true));
    ASSERT_TRUE(Reg.OpenKey("\\OrvalinOther", true));
    Reg.WriteString("", "kept");
    Reg.CloseKey();

    // The lower-case name matches, and every subkey goes with it.
    EXPECT_TRUE(Reg.DeleteKey("\\orvalin"));
    EXPECT_FALSE(Reg.KeyExists("\\Orvalin"));
    EXPECT_FALSE(Reg.KeyExists("\\Orvalin\\shell\\open\\command"));
    EXPECT_FALSE(Reg.KeyExists("\\Orvalin\\DefaultIcon"));
    ASSERT_TRUE(Reg.OpenKeyReadOnly("\\OrvalinOther"));
    EXPECT_EQ(Reg.ReadString(""), "kept");
    // The key is already gone, so a second delete reports failure.
    EXPECT_FALSE(Reg.DeleteKey("\\Orvalin"));
}

TEST_P(RegistryTest, DeleteValueRemovesOnlyThatValue) {
    ASSERT_TRUE(Reg.OpenKey("\\.dem", true));
    Reg.WriteString("", "Orvalin");
    Reg.WriteString("Content Type", "application/x-hl-demo");
    EXPECT_TRUE(Reg.DeleteValue(""));
    EXPECT_FALSE(Reg.ValueExists(""));
    EXPECT_TRUE(Reg.ValueExists("Content Type"));
    // Deleting a value that is already gone reports failure, and the key itself stays.
    EXPECT_FALSE(Reg.DeleteValue(""));
    EXPECT_TRUE(Reg.KeyExists("\\.dem"));
}

TEST(RegistryPathTest, NormalizesLeadingTrailingAndDoubledSeparators) {
    EXPECT_EQ(TRegistry::NormalizePath("\\Software\\Brannic\\Orvalin\\"),
              "Software\\Brannic\\Orvalin");
    EXPECT_EQ(TRegistry::NormalizePath("Orvalin\\\\shell\\"), "Orvalin\\shell");
    EXPECT_EQ(TRegistry::NormalizePath("\\"), "");
}

// Every parametrized test runs once per store. The names Memory and File become the test names'
// suffixes.
INSTANTIATE_TEST_SUITE_P(
    Stores, RegistryTest,
    ::testing::Values(
        TStoreKind{"Memory",
                   [](const std::filesystem::path&) -> std::unique_ptr<TRegistryStore> {
                       return std::make_unique<TMemoryRegistryStore>();
                   }},
        TStoreKind{"File",
                   [](const std::filesystem::path& folder) -> std::unique_ptr<TRegistryStore> {
                       // The file store keeps its data below the test's temporary folder, under
                       // "orvalin".
                       return std::make_unique<TFileRegistryStore>(folder);
                   }}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace orvalin
