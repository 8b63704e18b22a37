// The .dem association: its keys under the classes root, and its desktop side
// in a temporary XDG home.
#include "../RegistryTestFolder.h"

#include "platform/desktop/Association.h"
#include "platform/desktop/AssociationDesktop.h"
#include "platform/DesktopTools.h"
#include "platform/FileRegistryStore.h"
#include "platform/MemoryRegistryStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace orvalin {
namespace {

// The program path; it shows up quoted in the DefaultIcon and open-command values checked below.
constexpr const char* Program = "/opt/orvalin/orvalin";

// Reads the unnamed value of a key under ClassesRoot. The two markers tell a missing key from a
// key without a value, and opening read-only means the check creates nothing.
std::string Default(TRegistryStore& store, const std::string& key) {
    TRegistry reg(store, TRegistryRoot::ClassesRoot);
    if (!reg.OpenKeyReadOnly(key))
        return "<no key>";
    if (!reg.ValueExists(""))
        return "<no value>";
    return reg.ReadString("");
}

// Creates the key if needed and sets its unnamed value. A failed ASSERT here returns only from
// this helper.
void SetDefault(TRegistryStore& store, const std::string& key, const std::string& value) {
    TRegistry reg(store, TRegistryRoot::ClassesRoot);
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString("", value);
}

// Reads the whole file in binary mode; a file that cannot be opened yields an empty string.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders first and writes in binary mode, so the text lands byte for byte.
void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class ClassesAssociationTest : public ::testing::Test {
protected:
    // The home does not exist and DesktopAssociation is off, which keeps these tests to the keys
    // in the in-memory store.
    ClassesAssociationTest() {
        Env = TUserEnvironment::ForHome("/nonexistent-home", Program);
        Env.DesktopAssociation = false;
    }
    TUserEnvironment Env;
    TMemoryRegistryStore Store;
};

TEST_F(ClassesAssociationTest, RegisteringWritesTheExtensionAndTheProgIdKeys) {
    EXPECT_FALSE(IsDemoFileTypeRegistered(Store, Env));
    RegisterDemoFileType(Store, Env);
    // Registering writes four defaults: the extension names the ProgID, the ProgID has a
    // description, DefaultIcon ends in ",1", and the open command ends in %1.
    EXPECT_EQ(Default(Store, "\\.dem"), "Orvalin");
    EXPECT_EQ(Default(Store, "\\Orvalin"), "Game Replay");
    EXPECT_EQ(Default(Store, "\\Orvalin\\DefaultIcon"), "\"/opt/orvalin/orvalin\",1");
    EXPECT_EQ(Default(Store, "\\Orvalin\\shell\\open\\command"), "\"/opt/orvalin/orvalin\" %1");
    EXPECT_TRUE(IsDemoFileTypeRegistered(Store, Env));
}

TEST_F(ClassesAssociationTest, RegisteredOnlyWhenTheExtensionNamesTheProgIdExactlyAndItsKeyExists) {
    struct TCase {
        const char* Name;
        const char* ExtensionDefault; // nullptr: no extension key
        bool ProgIdKey;
        bool Expected;
    };
    const TCase cases[] = {
        {"Complete", "Orvalin", true, true},          {"NoExtensionKey", nullptr, true, false},
        {"OtherProgram", "OtherPlayer", true, false}, {"LetterCaseDiffers", "orvalin", true, false},
        {"NoProgIdKey", "Orvalin", false, false},
    };
    // Each case gets a fresh store, so one case's keys never leak into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMemoryRegistryStore store;
        if (c.ExtensionDefault)
            SetDefault(store, "\\.dem", c.ExtensionDefault);
        if (c.ProgIdKey)
            SetDefault(store, "\\Orvalin", "Game Replay");
        // The match is case-sensitive, so "orvalin" fails against "Orvalin", and the ProgID key
        // must exist as well.
        EXPECT_EQ(IsFileTypeRegistered(store, Env, ".dem", "Orvalin"), c.Expected);
        // Asking creates nothing.
        EXPECT_EQ(store.ChangeCount(TRegistryRoot::ClassesRoot),
                  (c.ExtensionDefault ? 2 : 0) + (c.ProgIdKey ? 2 : 0));
    }
}

TEST_F(ClassesAssociationTest, UnregisteringRemovesTheProgIdKeyAndOurExtensionDefault) {
    RegisterDemoFileType(Store, Env);
    UnregisterDemoFileType(Store, Env);
    // The extension's key stays, but our unnamed value is removed from it.
    EXPECT_EQ(Default(Store, "\\.dem"), "<no value>"); // the extension's key stays
    EXPECT_EQ(Default(Store, "\\Orvalin"), "<no key>");
    EXPECT_EQ(Default(Store, "\\Orvalin\\shell\\open\\command"), "<no key>");
    EXPECT_FALSE(IsDemoFileTypeRegistered(Store, Env));
}

TEST_F(ClassesAssociationTest, UnregisteringLeavesAForeignAssociationAlone) {
    SetDefault(Store, "\\.dem", "OtherPlayer");
    SetDefault(Store, "\\OtherPlayer\\shell\\open\\command", "other %1");
    SetDefault(Store, "\\Orvalin", "Game Replay");
    // The extension names OtherPlayer, so its default and OtherPlayer's keys stay; our own ProgID
    // key is still removed.
    UnregisterDemoFileType(Store, Env);
    EXPECT_EQ(Default(Store, "\\.dem"), "OtherPlayer");
    EXPECT_EQ(Default(Store, "\\OtherPlayer\\shell\\open\\command"), "other %1");
    EXPECT_EQ(Default(Store, "\\Orvalin"), "<no key>");

    const int before = Store.ChangeCount(TRegistryRoot::ClassesRoot);
    // With an empty ProgID, unregistering writes nothing, and the change count stays the same.
    UnregisterFileType(Store, Env, ".dem", ""); // no ProgID: nothing at all
    EXPECT_EQ(Store.ChangeCount(TRegistryRoot::ClassesRoot), before);
}

// Other programs use .dem too: unasked (the first start) the program only
// becomes a handler; asked, it takes the default and gives it back at removal.
TEST_F(ClassesAssociationTest, TheDefaultIsTakenOnlyWhenAskedAndGivenBackAtRemoval) {
    // Our entry under OpenWithProgids is the value named after the ProgID. It reads back as an
    // empty string while we are a handler and tests false once it is gone.
    const auto handler = [&](TRegistryStore& store) {
        return store.ReadValue(TRegistryRoot::ClassesRoot, ".dem\\OpenWithProgids", "Orvalin");
    };
    SetDefault(Store, "\\.dem", "QuakeDemo");
    // WhereNone leaves QuakeDemo as the default and only adds the handler entry and our ProgID
    // keys, so the type does not count as registered.
    RegisterDemoFileType(Store, Env, TTakeDefault::WhereNone);
    EXPECT_EQ(Default(Store, "\\.dem"), "QuakeDemo");
    EXPECT_EQ(Default(Store, "\\Orvalin\\shell\\open\\command"), "\"/opt/orvalin/orvalin\" %1");
    EXPECT_EQ(handler(Store), TRegistryValue::OfString(""));
    EXPECT_FALSE(IsDemoFileTypeRegistered(Store, Env));
    // Removal takes out the handler entry and leaves QuakeDemo where it was.
    UnregisterDemoFileType(Store, Env);
    EXPECT_EQ(Default(Store, "\\.dem"), "QuakeDemo");
    EXPECT_FALSE(handler(Store));

    // Without the TTakeDefault argument the default is taken. Removal then puts QuakeDemo back, so
    // the earlier default is remembered somewhere between the two calls.
    RegisterDemoFileType(Store, Env);
    EXPECT_EQ(Default(Store, "\\.dem"), "Orvalin");
    EXPECT_TRUE(IsDemoFileTypeRegistered(Store, Env));
    UnregisterDemoFileType(Store, Env);
    EXPECT_EQ(Default(Store, "\\.dem"), "QuakeDemo");
    EXPECT_EQ(Default(Store, "\\Orvalin"), "<no key>");
    EXPECT_FALSE(handler(Store));

    // Where no program is the default, the first start takes it.
    TMemoryRegistryStore fresh;
    RegisterDemoFileType(fresh, Env, TTakeDefault::WhereNone);
    EXPECT_TRUE(IsDemoFileTypeRegistered(fresh, Env));
    UnregisterDemoFileType(fresh, Env);
    // There was no earlier default, so giving it back removes the value instead of writing an
    // empty one.
    EXPECT_EQ(Default(fresh, "\\.dem"), "<no value>");
}

TEST_F(ClassesAssociationTest, RegisteringStopsWhenTheDefaultCannotBeTaken) {
    TMemoryRegistryStore refusing;
    SetDefault(refusing, "\\.dem", "OtherPlayer");
    // Every write to this store fails, so taking the existing default fails.
    refusing.SetReadOnly(true);
    EXPECT_THROW(RegisterDemoFileType(refusing, Env), ERegistryError);
    // The failure throws, and the ProgID key is not left behind either.
    EXPECT_EQ(Default(refusing, "\\Orvalin"), "<no key>");
}

TEST(DesktopExecArgumentTest, QuotesAndEscapesThePathForTheExecKey) {
    // Expected values, traced: $, " and ` each get a backslash in front, and a backslash becomes
    // two; then every backslash is doubled again, and % becomes %%. So $ ends as \\$ and a single
    // backslash ends as four.
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/orvalin/orvalin", R"("/opt/orvalin/orvalin")"},
        {"/home/me/my apps/orvalin", R"("/home/me/my apps/orvalin")"},
        {"/odd/$HOME/\"q\"/`x`/100%", R"("/odd/\\$HOME/\\"q\\"/\\`x\\`/100%%")"},
        {"/back\\slash", R"("/back\\\\slash")"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(DesktopExecArgument(path), expected) << path;
}

TEST(MimeAppsListTest, SetsOurDefaultAndTakesOnlyOurEntriesOutAgain) {
    const std::string mime = "application/x-hl-demo";
    struct TCase {
        const char* Name;
        std::string Before;
        std::string Registered;
    };
    const TCase cases[] = {
        {"Empty", "",
         "[Default Applications]\napplication/x-hl-demo=orvalin.desktop;\n\n"
         "[Added Associations]\napplication/x-hl-demo=orvalin.desktop;\n"},
        {"ForeignEntries",
         "[Default Applications]\ntext/plain=gedit.desktop\n\n[Added "
         "Associations]\napplication/x-hl-demo=other.desktop;\n",
         "[Default "
         "Applications]\ntext/plain=gedit.desktop\napplication/x-hl-demo=orvalin.desktop;\n\n"
         "[Added Associations]\napplication/x-hl-demo=orvalin.desktop;other.desktop;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto registered = MimeAppsWithDefault(c.Before, mime, "orvalin.desktop", true);
        EXPECT_EQ(registered, c.Registered);
        EXPECT_TRUE(MimeAppsDefaultIs(registered, mime, "orvalin.desktop"));
        // Registering a second time yields the same text, so nothing is added twice.
        EXPECT_EQ(MimeAppsWithDefault(registered, mime, "orvalin.desktop", true), registered);
        const auto removed = MimeAppsWithout(registered, mime, "orvalin.desktop");
        EXPECT_FALSE(MimeAppsDefaultIs(removed, mime, "orvalin.desktop"));
        EXPECT_EQ(removed.find("orvalin"), std::string::npos) << removed;
    }
    // Unasked, another default stays first and we are only added as a handler.
    const std::string chosen = "[Default Applications]\napplication/x-hl-demo=other.desktop;\n\n"
                               "[Added Associations]\napplication/x-hl-demo=other.desktop;\n";
    // With take set to false the other default stays, and we are only appended to the end of the
    // Added Associations entry.
    EXPECT_EQ(MimeAppsWithDefault(chosen, mime, "orvalin.desktop", false),
              "[Default Applications]\napplication/x-hl-demo=other.desktop;\n\n"
              "[Added Associations]\napplication/x-hl-demo=other.desktop;orvalin.desktop;\n");
    // Asked, we go first and the other program gets the type back at removal.
    const auto taken = MimeAppsWithDefault(chosen, mime, "orvalin.desktop", true);
    EXPECT_TRUE(MimeAppsDefaultIs(taken, mime, "orvalin.desktop"));
    // Taking and then removing must give back the exact original text, with other.desktop as the
    // default again.
    EXPECT_EQ(MimeAppsWithout(taken, mime, "orvalin.desktop"), chosen);
    // Sections that were empty before stay; those that only our entry filled go.
    const std::string emptySections = "[Removed Associations]\n";
    // The empty Removed Associations section survives, while the two sections that only our
    // entries created are dropped.
    EXPECT_EQ(MimeAppsWithout(MimeAppsWithDefault(emptySections, mime, "orvalin.desktop", true), mime,
                              "orvalin.desktop"),
              emptySections);
    // Another default for the type is kept, and we are not it.
    const std::string other =
        "[Default Applications]\napplication/x-hl-demo=other.desktop;orvalin.desktop;\n";
    // Only the first program listed counts as the default, so being second does not make us the
    // default.
    EXPECT_FALSE(MimeAppsDefaultIs(other, mime, "orvalin.desktop"));
    EXPECT_EQ(MimeAppsWithout(other, mime, "orvalin.desktop"),
              "[Default Applications]\napplication/x-hl-demo=other.desktop;\n");
    // A list without an entry for the type comes back unchanged.
    EXPECT_EQ(
        MimeAppsWithout("[Default Applications]\ntext/plain=a.desktop\n", mime, "orvalin.desktop"),
        "[Default Applications]\ntext/plain=a.desktop\n");
}

// The whole association in a temporary home, through the file store and the
// desktop's own tools where they are installed.
class DesktopAssociationTest : public ::testing::Test {
protected:
    DesktopAssociationTest() {
        // The program path contains a space, so the quoting of the Exec line is exercised for
        // real.
        Env = TUserEnvironment::ForHome(Home.path(),
                                        Home.path().string() + "/opt/Orvalin Viewer/orvalin");
        // The config and data homes sit under the temporary home, so nothing is written outside
        // it.
        Env.ConfigHome = Home.path() / "config";
        Env.DataHome = Home.path() / "data";
    }

    // Runs an xdg-mime query in the temporary home; nullopt without xdg-mime.
    std::optional<std::string> XdgMime(const std::string& arguments) {
        // Returns nullopt only when xdg-mime is not installed. A failed popen still returns an
        // empty string.
        if (FindOnPath("xdg-mime").empty())
            return std::nullopt;
        // env -i clears the environment except PATH and the XDG variables, so the query sees only
        // the temporary home. The arguments go into the shell as given, so callers must quote any
        // paths themselves.
        const std::string command =
            "env -i PATH=\"$PATH\" HOME='" + Home.path().string() + "' XDG_CONFIG_HOME='" +
            Env.ConfigHome.string() + "' XDG_DATA_HOME='" + Env.DataHome.string() +
            "' XDG_DATA_DIRS=/usr/share xdg-mime " + arguments + " 2>/dev/null";
        std::string output;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe))
                output += buffer;
            ::pclose(pipe);
        }
        // Trailing newlines and spaces are stripped so the answer compares as a bare name.
        while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
            output.pop_back();
        return output;
    }

    // Every file below the home, but the settings store, that mentions us.
    std::vector<std::string> FilesMentioningUs() {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Home.path())) {
            // The settings store in SettingsFolder may legitimately name the ProgID, so it is
            // skipped.
            if (!entry.is_regular_file() || entry.path().parent_path() == Env.SettingsFolder())
                continue;
            const auto text = ReadText(entry.path());
            if (text.find("orvalin") != std::string::npos ||
                text.find("Orvalin") != std::string::npos ||
                text.find("x-hl-demo") != std::string::npos)
                found.push_back(entry.path().string());
        }
        return found;
    }

    test::TTempFolder Home;
    TUserEnvironment Env;
};

TEST_F(DesktopAssociationTest, RoundTripLeavesTheDesktopAsItWas) {
    const std::string foreignList = "[Default Applications]\ntext/plain=gedit.desktop\n";
    // This foreign list must come back byte for byte after the round trip.
    WriteText(Env.ConfigHome / "mimeapps.list", foreignList);
    TFileRegistryStore store(Env.SettingsFolder());
    ASSERT_FALSE(IsDemoFileTypeRegistered(store, Env));

    RegisterDemoFileType(store, Env);
    EXPECT_TRUE(IsDemoFileTypeRegistered(store, Env));
    const auto entry = ReadText(Env.DataHome / "applications/orvalin.desktop");
    // The desktop entry uses %f and the quoted program path, unlike the %1 used by the
    // classes-root command.
    EXPECT_NE(entry.find("Exec=\"" + Env.ProgramPath + "\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-hl-demo;\n"), std::string::npos) << entry;
    const auto package = ReadText(Env.DataHome / "mime/packages/orvalin.xml");
    EXPECT_NE(package.find("<glob pattern=\"*.dem\"/>"), std::string::npos) << package;
    EXPECT_NE(package.find("value=\"HLDEMO\""), std::string::npos) << package;
    EXPECT_NE(ReadText(Env.ConfigHome / "mimeapps.list").find("text/plain=gedit.desktop"),
              std::string::npos);

    if (auto answer = XdgMime("query default application/x-hl-demo")) {
        EXPECT_EQ(*answer, "orvalin.desktop");
    }
    if (!FindOnPath("update-mime-database").empty()) {
        // The length of 10 is given explicitly because the literal holds zero bytes, which would
        // end a plain C string early.
        WriteText(Home.path() / "demos/match.dem", std::string("HLDEMO\0\0\0\0", 10));
        if (auto type =
                XdgMime("query filetype '" + (Home.path() / "demos/match.dem").string() + "'")) {
            EXPECT_EQ(*type, "application/x-hl-demo");
        }
        std::filesystem::remove(Home.path() / "demos/match.dem");
    }

    UnregisterDemoFileType(store, Env);
    EXPECT_FALSE(IsDemoFileTypeRegistered(store, Env));
    EXPECT_EQ(ReadText(Env.ConfigHome / "mimeapps.list"), foreignList);
    EXPECT_FALSE(std::filesystem::exists(Env.DataHome / "applications/orvalin.desktop"));
    EXPECT_FALSE(std::filesystem::exists(Env.DataHome / "mime/packages/orvalin.xml"));
    // Besides the two files above, no file below the home, the settings store aside, may still
    // name the program or the type.
    EXPECT_EQ(FilesMentioningUs(), std::vector<std::string>{});
    if (auto answer = XdgMime("query default application/x-hl-demo")) {
        EXPECT_EQ(*answer, "");
    }
}

// The user's mimeapps.list may be a link into their dotfiles, and private.
TEST_F(DesktopAssociationTest, TheListKeepsItsLinkItsModeAndAnotherProgramsDefault) {
    // The original has another program as default and an empty Removed Associations section; both
    // must survive the round trip.
    const std::string original = "[Default Applications]\napplication/x-hl-demo=other.desktop;\n\n"
                                 "[Removed Associations]\n\n"
                                 "[Added Associations]\ntext/plain=gedit.desktop;\n";
    const auto real = Home.path() / "dotfiles" / "mimeapps.list";
    WriteText(real, original);
    std::filesystem::permissions(real, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_directories(Env.ConfigHome);
    // A relative link, the way a dotfiles setup often makes it; every change must go through it to
    // the real file.
    std::filesystem::create_symlink("../dotfiles/mimeapps.list", Env.ConfigHome / "mimeapps.list");
    // Checks that the list is still a link and that its target still has mode 0600, rather than
    // being replaced by a new file with other settings.
    const auto unchangedFile = [&] {
        EXPECT_TRUE(std::filesystem::is_symlink(Env.ConfigHome / "mimeapps.list"));
        EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    };
    TFileRegistryStore store(Env.SettingsFolder());

    RegisterDemoFileType(store, Env, TTakeDefault::WhereNone); // the first start
    unchangedFile();
    EXPECT_FALSE(IsDemoFileTypeRegistered(store, Env));
    EXPECT_NE(ReadText(real).find("application/x-hl-demo=other.desktop;\n"), std::string::npos);
    EXPECT_NE(ReadText(real).find("application/x-hl-demo=orvalin.desktop;\n"), std::string::npos);

    RegisterDemoFileType(store, Env); // the option checked in the dialog
    unchangedFile();
    EXPECT_TRUE(IsDemoFileTypeRegistered(store, Env));

    UnregisterDemoFileType(store, Env);
    unchangedFile();
    // Removal restores the real file exactly, other.desktop as default included.
    EXPECT_EQ(ReadText(real), original);
}

TEST_F(DesktopAssociationTest, RegisteringAgainRewritesNoDesktopFile) {
    TFileRegistryStore store(Env.SettingsFolder());
    RegisterDemoFileType(store, Env);
    // Pairs the inode number with the nanosecond part of the modification time. A file replaced by
    // a new one changes the first, and a rewrite in place changes the second. A failed stat leaves
    // both zero.
    auto identity = [](const std::filesystem::path& file) {
        struct stat info {};
        ::stat(file.c_str(), &info);
        return std::pair(info.st_ino, info.st_mtim.tv_nsec);
    };
    const auto entry = identity(Env.DataHome / "applications/orvalin.desktop");
    const auto package = identity(Env.DataHome / "mime/packages/orvalin.xml");
    const auto list = identity(Env.ConfigHome / "mimeapps.list");
    RegisterDemoFileType(store, Env);
    EXPECT_EQ(identity(Env.DataHome / "applications/orvalin.desktop"), entry);
    EXPECT_EQ(identity(Env.DataHome / "mime/packages/orvalin.xml"), package);
    EXPECT_EQ(identity(Env.ConfigHome / "mimeapps.list"), list);
}

TEST_F(DesktopAssociationTest, AnotherDefaultChosenOnTheDesktopMeansNotRegistered) {
    TFileRegistryStore store(Env.SettingsFolder());
    RegisterDemoFileType(store, Env);
    WriteText(Env.ConfigHome / "mimeapps.list",
              "[Default Applications]\napplication/x-hl-demo=other.desktop\n");
    // A different desktop default means the type no longer counts as registered, even though our
    // files are still there.
    EXPECT_FALSE(IsDemoFileTypeRegistered(store, Env));
    // Registering again makes it ours once more.
    RegisterDemoFileType(store, Env);
    EXPECT_TRUE(IsDemoFileTypeRegistered(store, Env));
}

TEST_F(DesktopAssociationTest, UnregisteringLeavesFilesOfTheSameNameThatWeDidNotWrite) {
    const std::string foreignEntry =
        "[Desktop Entry]\nType=Application\nName=Someone else's\nExec=other %f\n";
    WriteText(Env.DataHome / "applications/orvalin.desktop", foreignEntry);
    TFileRegistryStore store(Env.SettingsFolder());
    UnregisterDemoFileType(store, Env);
    // A file of the same name that we did not write is left as it was.
    EXPECT_EQ(ReadText(Env.DataHome / "applications/orvalin.desktop"), foreignEntry);
    EXPECT_FALSE(IsDemoFileTypeRegistered(store, Env));
}

TEST_F(DesktopAssociationTest, ADesktopFileThatCannotBeWrittenIsReported) {
    // A file where the applications folder belongs stops even root.
    WriteText(Env.DataHome / "applications", "not a folder");
    TFileRegistryStore store(Env.SettingsFolder());
    try {
        RegisterDemoFileType(store, Env);
        FAIL() << "registering went through";
    } catch (const ERegistryError& e) {
        // The error must say the file could not be saved, and nothing may count as registered
        // afterwards.
        EXPECT_NE(std::string(e.what()).find("could not be saved"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(IsDemoFileTypeRegistered(store, Env));
}

} // namespace
} // namespace orvalin
