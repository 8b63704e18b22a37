// Loading and saving the settings record, on the memory and the file store.
#include "../../platform/RegistryTestFolder.h"

#include "platform/desktop/Association.h"
#include "app/settings/Settings.h"
#include "platform/FileRegistryStore.h"
#include "platform/MemoryRegistryStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace orvalin {
namespace {

// The same program path goes into every TUserEnvironment built in this file.
constexpr const char* Program = "/opt/orvalin/orvalin";

// One store to run SettingsTest against: Make builds it from the environment, and tests compare
// Name with "File" to take the branches only a file store has.
struct TStoreKind {
    const char* Name;
    std::function<std::unique_ptr<TRegistryStore>(const TUserEnvironment&)> Make;
};

// Writes one value through TRegistry, opening the key with creation allowed; any value that is not
// a string is written as an integer. A failed ASSERT here only leaves Put, and the calling test
// goes on.
void Put(TRegistryStore& store, const std::string& key, const std::string& name,
         const TRegistryValue& value, TRegistryRoot root = TRegistryRoot::CurrentUser) {
    TRegistry reg(store, root);
    ASSERT_TRUE(reg.OpenKey(key, true));
    if (value.Type == TRegistryDataType::String)
        reg.WriteString(name, value.Text);
    else
        reg.WriteInteger(name, value.Number);
}

// Reads straight from the store under the normalized SettingsKey, bypassing LoadSettings; an empty
// optional means the value was never written.
std::optional<TRegistryValue> Stored(TRegistryStore& store, const std::string& name) {
    return store.ReadValue(TRegistryRoot::CurrentUser, TRegistry::NormalizePath(SettingsKey), name);
}

void Touch(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "game";
}

// Returns the message of an ERegistryError thrown by LoadSettings, or an empty string when it
// returned normally; any other exception still escapes and fails the test.
std::string LoadError(TOrvalinSettings& settings, TRegistryStore& store,
                      const TUserEnvironment& env) {
    try {
        LoadSettings(settings, store, env);
    } catch (const ERegistryError& e) {
        return e.what();
    }
    return {};
}

class SettingsTest : public ::testing::TestWithParam<TStoreKind> {
protected:
    // Env is built before Store because the file store's folder comes from Env.SettingsFolder();
    // the home lies under the temporary folder, so the user's own settings are not touched.
    SettingsTest() {
        Env = TUserEnvironment::ForHome(Home.path() / "home", Program);
        Env.DesktopAssociation = false; // the desktop side has its own tests
        Store = GetParam().Make(Env);
    }

    // A folder beside the home, under the same temporary folder.
    std::string Games() const { return (Home.path() / "games").string(); }

    test::TTempFolder Home;
    TUserEnvironment Env;
    std::unique_ptr<TRegistryStore> Store;
    TOrvalinSettings Settings;
};

// With no Version stored this is a first start: InstallPath gets "/hl.exe" appended and the
// defaults are set. The association is checked in the store itself, which DesktopAssociation set
// to false does not turn off.
TEST_P(SettingsTest, FirstStartWithTheHalfLifeKeyFindsTheGameSetsDefaultsAndAssociates) {
    Put(*Store, "\\Software\\Valve\\Half-Life", "InstallPath",
        TRegistryValue::OfString(Games() + "/Half-Life"));
    LoadSettings(Settings, *Store, Env);

    EXPECT_EQ(Settings.GamePath, Games() + "/Half-Life/hl.exe");
    EXPECT_EQ(Settings.Version, "0.6.0");
    EXPECT_EQ(Settings.DemoSpeed, 1);
    EXPECT_EQ(Settings.MovieFPS, 30);
    EXPECT_EQ(Settings.CmdLineParameters, "");
    EXPECT_EQ(Settings.LastDirectory, "");
    EXPECT_FALSE(Settings.CloseOnPlay);
    EXPECT_FALSE(Settings.AssocWithFiles);
    EXPECT_TRUE(IsDemoFileTypeRegistered(*Store, Env));
    // Nothing is written to the program's key until the save.
    EXPECT_FALSE(Stored(*Store, "GamePath"));
    EXPECT_FALSE(Stored(*Store, "Version"));
}

struct TSteamProbe {
    const char* Name;
    std::vector<std::string> Files; // below the Steam user folder
    std::string Expected;           // below the Steam user folder
};

// The Steam key holds the user folder plus "half-life"; loading cuts those nine characters and
// tries counter-strike/hl.exe, then half-life/hl.exe. For example ".../player/half-life" becomes
// ".../player/", and with neither file present GamePath is that folder.
TEST(SteamKeyProbeTest, ShortenedFolderAndTheTwoProbesInOrder) {
    const TSteamProbe cases[] = {
        {"CounterStrike", {"counter-strike/hl.exe"}, "counter-strike/hl.exe"},
        {"HalfLife", {"half-life/hl.exe"}, "half-life/hl.exe"},
        {"BothTakesCounterStrike",
         {"half-life/hl.exe", "counter-strike/hl.exe"},
         "counter-strike/hl.exe"},
        {"NeitherKeepsTheFolder", {}, ""},
        {"AFolderNamedHlExeIsNoFile", {"counter-strike/hl.exe/"}, ""},
    };
    // Each case gets its own temporary home and memory store, so the files of one probe cannot
    // satisfy the next.
    for (const auto& probe : cases) {
        SCOPED_TRACE(probe.Name);
        test::TTempFolder home;
        const auto user = (home.path() / "Steam" / "steamapps" / "player").string() + "/";
        for (const auto& file : probe.Files) {
            // A trailing slash marks a folder to create; a folder named hl.exe must not pass for
            // the launcher.
            if (file.ends_with("/"))
                std::filesystem::create_directories(user + file);
            else
                Touch(user + file);
        }
        TMemoryRegistryStore store;
        Put(store, "\\Software\\Valve\\Steam", "ModInstallPath",
            TRegistryValue::OfString(user + "half-life"));
        auto env = TUserEnvironment::ForHome(home.path() / "home", Program);
        env.DesktopAssociation = false;
        TOrvalinSettings settings;
        LoadSettings(settings, store, env);
        EXPECT_EQ(settings.GamePath, user + probe.Expected);
    }
}

TEST_P(SettingsTest, SteamKeyTrimsNineCharactersOnlyFromLongerTexts) {
    // "/x/abcd" has seven characters, fewer than nine, so it is kept whole instead of being cut.
    Put(*Store, "\\Software\\Valve\\Steam", "ModInstallPath", TRegistryValue::OfString("/x/abcd"));
    LoadSettings(Settings, *Store, Env);
    EXPECT_EQ(Settings.GamePath, "/x/abcd");
}

// "/steam/user/half-life" has 21 characters; cutting nine leaves "/steam/user/", and with no
// launcher there that folder is the result.
TEST_P(SettingsTest, AnEmptyInstallPathFallsThroughToTheSteamKey) {
    Put(*Store, "\\Software\\Valve\\Half-Life", "InstallPath", TRegistryValue::OfString(""));
    Put(*Store, "\\Software\\Valve\\Steam", "ModInstallPath",
        TRegistryValue::OfString("/steam/user/half-life"));
    LoadSettings(Settings, *Store, Env);
    EXPECT_EQ(Settings.GamePath, "/steam/user/");
}

// The first load finds no key and no launcher, and leaves GamePath empty.
TEST_P(SettingsTest, WithNeitherKeyTheSteamLibraryOfTheHomeIsSearched) {
    LoadSettings(Settings, *Store, Env);
    EXPECT_EQ(Settings.GamePath, "");

    TOrvalinSettings again;
    // With Version stored the second load is not a first start, yet the search still runs because
    // no GamePath is stored.
    Put(*Store, SettingsKey, "Version", TRegistryValue::OfString("0.6.0"));
    const auto launcher = Env.Home / ".local/share/Steam/steamapps/common/Half-Life/hl.sh";
    Touch(launcher);
    LoadSettings(again, *Store, Env);
    EXPECT_EQ(again.GamePath, launcher.string());
    EXPECT_FALSE(Stored(*Store, "GamePath")); // kept in memory until the save
}

// A stored GamePath counts as a choice even when empty: neither InstallPath nor the launcher under
// ~/.steam/steam replaces it.
TEST_P(SettingsTest, AStoredGamePathEvenEmptySuppressesTheSearch) {
    Put(*Store, "\\Software\\Valve\\Half-Life", "InstallPath",
        TRegistryValue::OfString("/games/Half-Life"));
    Touch(Env.Home / ".steam/steam/steamapps/common/Half-Life/hl_linux");
    Put(*Store, SettingsKey, "GamePath", TRegistryValue::OfString(""));
    LoadSettings(Settings, *Store, Env);
    EXPECT_EQ(Settings.GamePath, "");
}

TEST_P(SettingsTest, AStoredOtherVersionStaysUntilTheSaveWritesOurs) {
    Put(*Store, SettingsKey, "Version", TRegistryValue::OfString("0.5.2"));
    LoadSettings(Settings, *Store, Env);
    EXPECT_EQ(Settings.Version, "0.5.2");
    // Not a first start: no association is made.
    EXPECT_FALSE(IsDemoFileTypeRegistered(*Store, Env));

    // The save writes "0.6.0" to the store but leaves the loaded Version in memory as it was.
    SaveSettings(Settings, *Store);
    EXPECT_EQ(Settings.Version, "0.5.2");
    EXPECT_EQ(Stored(*Store, "Version"), TRegistryValue::OfString("0.6.0"));
}

// One damaged value must not reset the others at the next save: it alone
// takes its default, and the store keeps what it held before that save.
TEST_P(SettingsTest, AValueOfTheWrongTypeTakesItsDefaultAndTheOthersLoad) {
    Put(*Store, SettingsKey, "Version", TRegistryValue::OfString("0.6.0"));
    Put(*Store, SettingsKey, "CmdLineParameters", TRegistryValue::OfString("-console "));
    // MovieFPS stored as text and a flag stored as text are the two damaged values; the message
    // names them in that order, one per line.
    Put(*Store, SettingsKey, "MovieFPS", TRegistryValue::OfString("25"));
    Put(*Store, SettingsKey, "CloseOnPlay", TRegistryValue::OfNumber(1));
    Put(*Store, SettingsKey, "NotCompleteDemoRead", TRegistryValue::OfString("yes"));
    Put(*Store, SettingsKey, "DemoSpeed", TRegistryValue::OfNumber(4));
    Put(*Store, SettingsKey, "LastDirectory", TRegistryValue::OfString("/demos"));
    Settings.NotCompleteDemoRead = true;

    const std::string error = LoadError(Settings, *Store, Env);
    // rfind at position 0 checks that the message begins with these lines, because the file
    // store's message goes on to name the copy it kept.
    EXPECT_EQ(error.rfind("Invalid data type for 'MovieFPS'\n"
                          "Invalid data type for 'NotCompleteDemoRead'",
                          0),
              0u)
        << error;
    EXPECT_EQ(Settings.CmdLineParameters, "-console ");
    EXPECT_EQ(Settings.MovieFPS, 30);
    EXPECT_TRUE(Settings.CloseOnPlay);
    EXPECT_TRUE(Settings.NotCompleteDemoRead); // a flag's default: the field as it was
    EXPECT_EQ(Settings.DemoSpeed, 4);
    EXPECT_EQ(Settings.LastDirectory, "/demos");
    EXPECT_EQ(Settings.Version, "0.6.0");
    EXPECT_FALSE(IsDemoFileTypeRegistered(*Store, Env)); // no first start

    if (std::string(GetParam().Name) == "File") {
        // The file as it was is kept beside, named in the message.
        std::filesystem::path aside;
        // The copy's name has a suffix after "current-user.json.corrupt-", so the folder is
        // searched by that prefix.
        for (const auto& entry : std::filesystem::directory_iterator(Env.SettingsFolder()))
            if (entry.path().filename().string().starts_with("current-user.json.corrupt-"))
                aside = entry.path();
        ASSERT_FALSE(aside.empty());
        EXPECT_NE(error.find(aside.string()), std::string::npos) << error;
        std::ifstream in(aside);
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The copy still holds the text "25", so the damaged data is kept and not overwritten.
        EXPECT_NE(kept.find("\"25\""), std::string::npos) << kept;
    } else {
        EXPECT_EQ(error, "Invalid data type for 'MovieFPS'\nInvalid data type for 'NotCompleteDemoRead'");
    }

    // The close saves the whole record: the damaged values are repaired, the rest kept.
    SaveSettings(Settings, *Store);
    // The save writes the repaired MovieFPS and the damaged flag as numbers, while the values that
    // loaded keep what the store held.
    EXPECT_EQ(Stored(*Store, "MovieFPS"), TRegistryValue::OfNumber(30));
    EXPECT_EQ(Stored(*Store, "NotCompleteDemoRead"), TRegistryValue::OfNumber(1));
    EXPECT_EQ(Stored(*Store, "CloseOnPlay"), TRegistryValue::OfNumber(1));
    EXPECT_EQ(Stored(*Store, "DemoSpeed"), TRegistryValue::OfNumber(4));
    EXPECT_EQ(Stored(*Store, "LastDirectory"), TRegistryValue::OfString("/demos"));
    TOrvalinSettings again;
    // A fresh load over the saved store reports no error, so each damaged value now has the right
    // type.
    EXPECT_EQ(LoadError(again, *Store, Env), "");
}

TEST_P(SettingsTest, BooleansReadAnyNonZeroNumberAsTrueAndMissingOnesLeaveTheField) {
    Put(*Store, SettingsKey, "Version", TRegistryValue::OfString("0.6.0"));
    // 2 and -1 both read as true and 0 as false: only zero counts as false.
    Put(*Store, SettingsKey, "CloseOnPlay", TRegistryValue::OfNumber(2));
    Put(*Store, SettingsKey, "AssocWithFiles", TRegistryValue::OfNumber(-1));
    Put(*Store, SettingsKey, "RightClickContextMenu", TRegistryValue::OfNumber(0));
    Put(*Store, SettingsKey, "NotCompleteDemoRead", TRegistryValue::OfNumber(1));
    Settings.RightClickContextMenu = true;
    Settings.BackupOnRepair = true; // nothing stored: stays

    LoadSettings(Settings, *Store, Env);
    EXPECT_TRUE(Settings.CloseOnPlay);
    EXPECT_TRUE(Settings.AssocWithFiles);
    EXPECT_FALSE(Settings.RightClickContextMenu);
    EXPECT_TRUE(Settings.BackupOnRepair);
    // IgnoreModInfo is stored nowhere here and keeps the false of a fresh record.
    EXPECT_FALSE(Settings.IgnoreModInfo);
    EXPECT_TRUE(Settings.NotCompleteDemoRead);
}

TEST_P(SettingsTest, EveryFieldSurvivesASaveAndALoadWithItsStoredType) {
    TOrvalinSettings saved;
    saved.GamePath = "/games/Half-Life/hl.sh";
    saved.CmdLineParameters = "-console -nojoy ";
    saved.CmdLineParametersAdd = " +fps_max 100 ";
    saved.CloseOnPlay = true;
    saved.AssocWithFiles = true;
    saved.RightClickContextMenu = false;
    saved.BackupOnRepair = true;
    saved.IgnoreModInfo = true;
    saved.NotCompleteDemoRead = true;
    saved.DemoSpeed = -3;
    saved.MovieFPS = 120;
    saved.LastDirectory = "/home/player/demos/";
    saved.Version = "whatever";
    SaveSettings(saved, *Store);

    // For the file store a second object on the same folder must read what the first wrote to
    // disk; for the memory store a new object would be empty, so the first one is read back.
    auto store = GetParam().Make(Env); // a fresh view of the same store where it is a file
    auto& reloadFrom = std::string(GetParam().Name) == "File" ? *store : *Store;
    TOrvalinSettings loaded;
    LoadSettings(loaded, reloadFrom, Env);
    // Version is not written as given: the save stores "0.6.0", so saved.Version is reset before
    // comparing.
    saved.Version = "0.6.0";
    EXPECT_EQ(loaded.GamePath, saved.GamePath);
    EXPECT_EQ(loaded.CmdLineParameters, saved.CmdLineParameters);
    EXPECT_EQ(loaded.CmdLineParametersAdd, saved.CmdLineParametersAdd);
    EXPECT_EQ(loaded.CloseOnPlay, saved.CloseOnPlay);
    EXPECT_EQ(loaded.AssocWithFiles, saved.AssocWithFiles);
    EXPECT_EQ(loaded.RightClickContextMenu, saved.RightClickContextMenu);
    EXPECT_EQ(loaded.BackupOnRepair, saved.BackupOnRepair);
    EXPECT_EQ(loaded.IgnoreModInfo, saved.IgnoreModInfo);
    EXPECT_EQ(loaded.NotCompleteDemoRead, saved.NotCompleteDemoRead);
    EXPECT_EQ(loaded.DemoSpeed, saved.DemoSpeed);
    EXPECT_EQ(loaded.MovieFPS, saved.MovieFPS);
    EXPECT_EQ(loaded.LastDirectory, saved.LastDirectory);
    EXPECT_EQ(loaded.Version, saved.Version);

    // Texts are stored as strings and the flags and both integers as numbers, with true as 1 and
    // false as 0.
    for (const char* name :
         {"GamePath", "CmdLineParameters", "CmdLineParametersAdd", "LastDirectory", "Version"})
        EXPECT_EQ(Stored(reloadFrom, name)->Type, TRegistryDataType::String) << name;
    for (const char* name :
         {"CloseOnPlay", "AssocWithFiles", "RightClickContextMenu", "BackupOnRepair",
          "IgnoreModInfo", "NotCompleteDemoRead", "MovieFPS", "DemoSpeed"})
        EXPECT_EQ(Stored(reloadFrom, name)->Type, TRegistryDataType::Number) << name;
    EXPECT_EQ(Stored(reloadFrom, "CloseOnPlay"), TRegistryValue::OfNumber(1));
    EXPECT_EQ(Stored(reloadFrom, "RightClickContextMenu"), TRegistryValue::OfNumber(0));
}

// Two programs open at once: each saves what it changed, so the one that
// closes last does not undo the other's changes.
TEST_P(SettingsTest, TwoProgramsSavingKeepEachOthersChanges) {
    Put(*Store, SettingsKey, "Version", TRegistryValue::OfString("0.6.0"));
    Put(*Store, SettingsKey, "LastDirectory", TRegistryValue::OfString("/demos"));
    const bool isFile = std::string(GetParam().Name) == "File";
    auto second = GetParam().Make(Env);
    auto& other = isFile ? *second : *Store;
    // Reloads through a new file store object, so the check sees what reached the disk rather than
    // either program's own view.
    const auto reload = [&] {
        TOrvalinSettings loaded;
        LoadSettings(loaded, isFile ? *GetParam().Make(Env) : *Store, Env);
        return loaded;
    };
    TOrvalinSettings first, last;
    // Both load before either saves, so each starts from the same store content and knows only its
    // own changes.
    LoadSettings(first, *Store, Env);
    LoadSettings(last, other, Env);

    first.CloseOnPlay = true;
    first.MovieFPS = 60;
    SaveSettings(first, *Store);
    last.DemoSpeed = 3;
    last.LastDirectory = "/elsewhere";
    // If this save wrote the whole record it would put back the CloseOnPlay and MovieFPS it
    // loaded, undoing the first save.
    SaveSettings(last, other);

    TOrvalinSettings loaded = reload();
    EXPECT_TRUE(loaded.CloseOnPlay);
    EXPECT_EQ(loaded.MovieFPS, 60);
    EXPECT_EQ(loaded.DemoSpeed, 3);
    EXPECT_EQ(loaded.LastDirectory, "/elsewhere");

    // A save with nothing changed since writes nothing.
    first.CloseOnPlay = false;
    SaveSettings(first, *Store);
    // This save has nothing new since the last one; writing its loaded MovieFPS would drop the 60
    // checked below.
    SaveSettings(last, other);
    loaded = reload();
    EXPECT_FALSE(loaded.CloseOnPlay);
    EXPECT_EQ(loaded.MovieFPS, 60);
}

TEST_P(SettingsTest, ExtraValuesLiveBesideTheRecord) {
    // Extra values share the settings key but are not part of the record: a missing one or one of
    // the other type reads as an empty optional, and SaveSettings leaves them in place.
    EXPECT_FALSE(ReadSettingsInteger(*Store, "WindowWidth"));
    WriteSettingsInteger(*Store, "WindowWidth", 1024);
    WriteSettingsString(*Store, "Columns", "120,60,80");
    EXPECT_EQ(ReadSettingsInteger(*Store, "WindowWidth"), 1024);
    EXPECT_EQ(ReadSettingsString(*Store, "Columns"), "120,60,80");
    // Another type reads as nothing rather than stopping the start-up.
    EXPECT_FALSE(ReadSettingsString(*Store, "WindowWidth"));
    EXPECT_FALSE(ReadSettingsInteger(*Store, "Columns"));

    SaveSettings(Settings, *Store);
    EXPECT_EQ(ReadSettingsInteger(*Store, "WindowWidth"), 1024);
}

// Every TEST_P runs once per store, named by Name; the file store lives in Env.SettingsFolder()
// under the test's temporary home.
INSTANTIATE_TEST_SUITE_P(
    Stores, SettingsTest,
    ::testing::Values(TStoreKind{"Memory",
                                 [](const TUserEnvironment&) -> std::unique_ptr<TRegistryStore> {
                                     return std::make_unique<TMemoryRegistryStore>();
                                 }},
                      TStoreKind{
                          "File",
                          [](const TUserEnvironment& env) -> std::unique_ptr<TRegistryStore> {
                              return std::make_unique<TFileRegistryStore>(env.SettingsFolder());
                          }}),
    [](const auto& info) { return std::string(info.param.Name); });

// Failures the memory store can stage.
class SettingsFailureTest : public ::testing::Test {
protected:
    // Only the memory store is used because SetReadOnly and ChangeCount belong to
    // TMemoryRegistryStore; the home is the temporary folder itself.
    SettingsFailureTest() {
        Env = TUserEnvironment::ForHome(Home.path(), Program);
        Env.DesktopAssociation = false;
    }
    test::TTempFolder Home;
    TUserEnvironment Env;
    TMemoryRegistryStore Store;
    TOrvalinSettings Settings;
};

// With the store read-only the settings key cannot be made, yet the load throws nothing and sets
// no defaults, and the save changes nothing.
TEST_F(SettingsFailureTest, AKeyThatCannotBeMadeLeavesTheRecordEmptyAndTheSaveWritesNothing) {
    Store.SetReadOnly(true);
    EXPECT_EQ(LoadError(Settings, Store, Env), "");
    EXPECT_EQ(Settings.DemoSpeed, 0);
    EXPECT_EQ(Settings.MovieFPS, 0);
    EXPECT_EQ(Settings.Version, "");
    EXPECT_NO_THROW(SaveSettings(Settings, Store));
    EXPECT_EQ(Store.ChangeCount(TRegistryRoot::CurrentUser), 0);
}

// Version is stored, so this is not a first start; the save fails on GamePath and stops, and
// Version keeps "0.5".
TEST_F(SettingsFailureTest, ARefusedWriteNamesTheValueAndStopsTheSave) {
    Put(Store, SettingsKey, "Version", TRegistryValue::OfString("0.5"));
    Store.SetReadOnly(true);
    try {
        SaveSettings(Settings, Store);
        FAIL() << "the save went through";
    } catch (const ERegistryError& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'GamePath'");
    }
    EXPECT_EQ(Stored(Store, "Version"), TRegistryValue::OfString("0.5"));
}

// A refused association on the first start is still reported, but the record
// gets its defaults first, so the save at close does not store 0 for them.
TEST_F(SettingsFailureTest, ARefusedFirstStartAssociationStillLeavesTheDefaults) {
    // The .dem key exists in ClassesRoot, which is then made read-only, so writing its default
    // value '' fails; no Version is stored, so the load is a first start.
    Put(Store, "\\.dem", "", TRegistryValue::OfString(""), TRegistryRoot::ClassesRoot);
    Put(Store, SettingsKey, "LastDirectory", TRegistryValue::OfString("/demos"));
    Store.SetReadOnly(TRegistryRoot::ClassesRoot, true);
    EXPECT_EQ(LoadError(Settings, Store, Env), "Failed to set data for ''");
    EXPECT_EQ(Settings.Version, "0.6.0");
    EXPECT_EQ(Settings.MovieFPS, 30);
    EXPECT_EQ(Settings.DemoSpeed, 1);
    EXPECT_EQ(Settings.LastDirectory, "/demos");
}

// Unasked, the first start does not take .dem files from the program the
// user chose for them; it only offers itself as a handler.
TEST_F(SettingsFailureTest, AFirstStartLeavesAnotherProgramsDefault) {
    // Checked on the .dem key itself: its default value is unchanged after the first start.
    Put(Store, "\\.dem", "", TRegistryValue::OfString("QuakeDemo"), TRegistryRoot::ClassesRoot);
    LoadSettings(Settings, Store, Env);
    EXPECT_EQ(Settings.Version, "0.6.0");
    EXPECT_EQ(Store.ReadValue(TRegistryRoot::ClassesRoot, ".dem", ""), TRegistryValue::OfString("QuakeDemo"));
    EXPECT_TRUE(Store.KeyExists(TRegistryRoot::ClassesRoot, "Orvalin\\shell\\open\\command"));
}

TEST_F(SettingsFailureTest, AFirstStartWithTheAssociationPresentRewritesNothing) {
    // With the association already registered, the first start makes no change in ClassesRoot, as
    // its change count shows.
    RegisterDemoFileType(Store, Env);
    const int before = Store.ChangeCount(TRegistryRoot::ClassesRoot);
    LoadSettings(Settings, Store, Env);
    EXPECT_EQ(Settings.Version, "0.6.0");
    EXPECT_EQ(Store.ChangeCount(TRegistryRoot::ClassesRoot), before);
}

TEST(SettingsFileTest, ACorruptStoreIsReportedAfterALoadThatStartsAnew) {
    test::TTempFolder home;
    auto env = TUserEnvironment::ForHome(home.path(), Program);
    env.DesktopAssociation = false;
    std::filesystem::create_directories(env.SettingsFolder());
    // Text that is not JSON, so the file store cannot read the file when loading.
    std::ofstream(env.SettingsFolder() / "current-user.json") << "{ not json";

    TFileRegistryStore store(env.SettingsFolder());
    TOrvalinSettings settings;
    // Stderr is captured around the load alone, so printed holds only what the load wrote.
    testing::internal::CaptureStderr();
    const auto error = LoadError(settings, store, env);
    const auto printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("could not be read"), std::string::npos) << error;
    EXPECT_NE(error.find("moved to"), std::string::npos) << error;
    EXPECT_NE(printed.find("could not be read"), std::string::npos) << printed;
    // The load went on as a first start.
    EXPECT_EQ(settings.Version, "0.6.0");
    EXPECT_EQ(settings.MovieFPS, 30);
    EXPECT_EQ(settings.DemoSpeed, 1);
    // The save after a failed read goes through to the store.
    EXPECT_NO_THROW(SaveSettings(settings, store));
}

} // namespace
} // namespace orvalin
