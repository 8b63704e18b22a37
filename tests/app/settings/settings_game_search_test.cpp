// Finding a Steam installation of the game in the user's Steam libraries.
#include "../../platform/RegistryTestFolder.h"

#include "app/settings/SettingsGameSearch.h"

#include <gtest/gtest.h>

#include <fstream>

namespace orvalin {
namespace {

// Creates the missing parent folders first, because std::ofstream alone cannot open a file in a
// folder that does not exist; the search only needs the file to exist, so the default content is a
// short script line.
void Write(const std::filesystem::path& file, const std::string& text = "#!/bin/sh\n") {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Both layouts must give a plain list of paths: in the nested one each numbered block adds its
// "path", and keys such as "label", "apps" and "totalsize" are passed over.
TEST(SteamLibraryFoldersTest, ReadsTheNewAndTheOldStyleOfLibraryfoldersVdf) {
    const std::string modern = R"("libraryfolders"
{
	"0"
	{
		"path"		"/home/player/.local/share/Steam"
		"label"		""
		"apps"
		{
			"70"		"512"
		}
	}
	"1"
	{
		"path"		"/mnt/games/My \"Steam\" Library"
		"totalsize"		"0"
	}
}
)";
    // The second path shows that a \" escape inside a quoted value comes back as a plain quote
    // character in the path.
    EXPECT_EQ(ParseSteamLibraryFolders(modern),
              (std::vector<std::filesystem::path>{"/home/player/.local/share/Steam",
                                                  "/mnt/games/My \"Steam\" Library"}));

    const std::string old = R"("LibraryFolders"
{
	// written by an older client
	"TimeNextStatsReport"		"1700000000"
	"ContentStatsID"		"-123"
	"1"		"/mnt/old"
}
)";
    // In the flat layout only the numbered key "1" names a library; the named keys and the //
    // comment line are skipped, so exactly one path results.
    EXPECT_EQ(ParseSteamLibraryFolders(old), (std::vector<std::filesystem::path>{"/mnt/old"}));
    // Input that ends inside an open block yields an empty list rather than an error.
    EXPECT_TRUE(ParseSteamLibraryFolders("\"libraryfolders\" { \"0\" {").empty());
}

TEST(FindSteamHalfLifeTest, LooksInEveryLibraryForTheLinuxLauncher) {
    test::TTempFolder temp;
    const auto home = temp.path() / "home";
    // With no Steam folder in the home yet, the search returns an empty string instead of
    // throwing.
    EXPECT_EQ(FindSteamHalfLife(home), "");

    // A Steam installation whose own library lacks the game, and a second
    // library it lists that has it.
    const auto steam = home / ".local/share/Steam";
    const auto library = temp.path() / "disk2" / "SteamLibrary";
    // The file lists the installation itself as "0" and the second disk as "1", with the absolute
    // temporary paths spliced into the quoted values.
    Write(steam / "steamapps/libraryfolders.vdf", "\"libraryfolders\" { \"0\" { \"path\" \"" +
                                                      steam.string() + "\" } \"1\" { \"path\" \"" +
                                                      library.string() + "\" } }");
    std::filesystem::create_directories(steam /
                                        "steamapps/common/Half-Life"); // no launcher: not the game
    Write(library / "steamapps/common/Half-Life/hl_linux");
    // The Half-Life folder in the first library has no launcher, so the search goes on and returns
    // hl_linux from the second library.
    EXPECT_EQ(FindSteamHalfLife(home), (library / "steamapps/common/Half-Life/hl_linux").string());

    // hl.sh is preferred over hl_linux.
    Write(library / "steamapps/common/Half-Life/hl.sh");
    EXPECT_EQ(FindSteamHalfLife(home), (library / "steamapps/common/Half-Life/hl.sh").string());
}

TEST(FindSteamHalfLifeTest, FollowsTheSteamLinkAndListsEachLibraryOnce) {
    test::TTempFolder temp;
    const auto home = temp.path() / "home";
    const auto steam = home / ".local/share/Steam";
    std::filesystem::create_directories(steam / "steamapps");
    std::filesystem::create_directories(home / ".steam");
    std::filesystem::create_directory_symlink(steam, home / ".steam" / "steam");
    Write(steam / "steamapps/libraryfolders.vdf",
          "\"libraryfolders\" { \"0\" { \"path\" \"" + steam.string() + "\" } }");
    // The library reached through ~/.steam/steam and through its own path is one folder, and it is
    // counted once.
    EXPECT_EQ(SteamLibraryFolders(home).size(), 1u);

    Write(steam / "steamapps/common/Half-Life/hl.sh");
    // The expected path goes through std::filesystem::canonical, so the returned path is the
    // resolved one, not one spelled through the link.
    EXPECT_EQ(FindSteamHalfLife(home),
              (std::filesystem::canonical(steam) / "steamapps/common/Half-Life/hl.sh").string());
}

TEST(FindSteamHalfLifeTest, FindsTheDebianPackagesSteamAndTheLibrariesOfItsConfigFolder) {
    test::TTempFolder temp;
    const auto home = temp.path() / "home";
    // The Debian and Ubuntu package keeps Steam here and links ~/.steam/root to it.
    const auto steam = home / ".steam/debian-installation";
    const auto library = temp.path() / "games" / "SteamLibrary";
    // Here libraryfolders.vdf sits under config/ rather than steamapps/ and lists only the outside
    // library, which must still be found.
    Write(steam / "config/libraryfolders.vdf",
          "\"libraryfolders\" { \"1\" { \"path\" \"" + library.string() + "\" } }");
    Write(library / "steamapps/common/Half-Life/hl_linux");
    EXPECT_EQ(FindSteamHalfLife(home), (library / "steamapps/common/Half-Life/hl_linux").string());

    test::TTempFolder other;
    const auto rootHome = other.path() / "home";
    // A separate home where ~/.steam/root is a plain folder and no library file exists; the
    // launcher under it is still found.
    Write(rootHome / ".steam/root/steamapps/common/Half-Life/hl.sh");
    EXPECT_EQ(FindSteamHalfLife(rootHome),
              (std::filesystem::canonical(rootHome / ".steam/root") / "steamapps/common/Half-Life/hl.sh")
                  .string());
}

TEST(FindSteamHalfLifeTest, PrefersTheHalfLifeThatHoldsTheModification) {
    test::TTempFolder temp;
    const auto home = temp.path() / "home";
    const auto steam = home / ".local/share/Steam";
    const auto library = temp.path() / "disk2" / "SteamLibrary";
    Write(steam / "steamapps/libraryfolders.vdf",
          "\"libraryfolders\" { \"1\" { \"path\" \"" + library.string() + "\" } }");
    Write(steam / "steamapps/common/Half-Life/hl.sh");
    std::filesystem::create_directories(steam / "steamapps/common/Half-Life/valve");
    Write(library / "steamapps/common/Half-Life/hl.sh");
    std::filesystem::create_directories(library / "steamapps/common/Half-Life/cstrike");
    const auto first = (std::filesystem::canonical(steam) / "steamapps/common/Half-Life/hl.sh").string();
    const auto second = (std::filesystem::canonical(library) / "steamapps/common/Half-Life/hl.sh").string();
    // Both libraries have hl.sh; the mod name picks the one whose Half-Life folder has a subfolder
    // of that name.
    EXPECT_EQ(FindSteamHalfLife(home, "cstrike"), second);
    EXPECT_EQ(FindSteamHalfLife(home, "valve"), first);
    EXPECT_EQ(FindSteamHalfLife(home, "dod"), first); // none holds it: the first found
    EXPECT_EQ(FindSteamHalfLife(home), first);
}

} // namespace
} // namespace orvalin
