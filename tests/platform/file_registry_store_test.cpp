// The per-user JSON store: what survives, what a failure leaves, and how a
// damaged file is handled.
#include "RegistryTestFolder.h"

#include "platform/AtomicFile.h"
#include "platform/FileRegistryStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvalin {
namespace {

// Reads the whole file in binary mode, giving an empty string when it cannot be opened.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Sorted, so the names can be compared with sorted expected lists.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FileRegistryStoreTest : public ::testing::Test {
protected:
    void SaveSample(TRegistryStore& store) {
        TRegistry reg(store);
        // The key path ends in a backslash and still opens the same key that other tests open
        // without one.
        ASSERT_TRUE(reg.OpenKey("\\Software\\Brannic\\Orvalin\\", true));
        reg.WriteString("GamePath", "/games/Half-Life/hl.sh");
        reg.WriteInteger("MovieFPS", 30);
        reg.WriteBool("CloseOnPlay", true);
    }

    test::TTempFolder Home;
    std::filesystem::path Folder = Home.path() / "config" / "orvalin";
    std::filesystem::path UserFile = Folder / "current-user.json";
};

TEST_F(FileRegistryStoreTest, ValuesAndTheirTypesSurviveAReloadInAReadableFile) {
    {
        TFileRegistryStore store(Folder);
        SaveSample(store);
        TRegistry classes(store, TRegistryRoot::ClassesRoot);
        ASSERT_TRUE(classes.OpenKey("\\.dem", true));
        classes.WriteString("", "Orvalin");
    }
    TFileRegistryStore again(Folder);
    TRegistry reg(again);
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Brannic\\Orvalin"));
    EXPECT_EQ(reg.ReadString("GamePath"), "/games/Half-Life/hl.sh");
    EXPECT_EQ(reg.ReadInteger("MovieFPS"), 30);
    // A bool is stored as a number and reads back as Number.
    EXPECT_EQ(reg.GetDataType("CloseOnPlay"), TRegistryDataType::Number);
    reg.SetRootKey(TRegistryRoot::ClassesRoot);
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\.dem"));
    EXPECT_EQ(reg.ReadString(""), "Orvalin");

    // One file per root; strings stay strings and numbers numbers.
    const auto document = nlohmann::json::parse(ReadText(UserFile));
    // Keys are stored without the leading backslash, one JSON object per key, each holding that
    // key's values.
    const auto& values = document.at("keys").at("Software\\Brannic\\Orvalin");
    EXPECT_TRUE(values.at("GamePath").is_string());
    EXPECT_TRUE(values.at("MovieFPS").is_number_integer());
    EXPECT_TRUE(values.at("CloseOnPlay").is_number_integer());
    EXPECT_TRUE(std::filesystem::exists(Folder / "classes.json"));
    // Settings are private to the user.
    EXPECT_EQ(std::filesystem::status(UserFile).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);
}

// Only strings and integers within 32 bits are types the store writes; a bool, a fraction, or a
// number above 32 bits reads as Unknown.
TEST_F(FileRegistryStoreTest, ValuesOfOtherJsonKindsReadAsAnotherType) {
    WriteText(UserFile,
              R"({"format": 1, "keys": {"K": {"Flag": true, "Ratio": 1.5, "Big": 4294967296,
                           "AllBits": 4294967295, "Low": -2147483648}}})");
    TFileRegistryStore store(Folder);
    TRegistry reg(store);
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\K"));
    EXPECT_EQ(reg.GetDataType("Flag"), TRegistryDataType::Unknown);
    EXPECT_EQ(reg.GetDataType("Ratio"), TRegistryDataType::Unknown);
    EXPECT_EQ(reg.GetDataType("Big"), TRegistryDataType::Unknown);
    EXPECT_THROW(reg.ReadBool("Flag"), ERegistryError);
    // A 32-bit number written unsigned reads back as the signed one.
    EXPECT_EQ(reg.ReadInteger("AllBits"), -1);
    EXPECT_EQ(reg.ReadInteger("Low"), INT32_MIN);
}

TEST_F(FileRegistryStoreTest, AChangeByAnotherProgramIsSeenAndKept) {
    TFileRegistryStore first(Folder);
    SaveSample(first);
    TFileRegistryStore second(Folder);
    TRegistry other(second);
    ASSERT_TRUE(other.OpenKey("\\Software\\Brannic\\Orvalin", true));
    other.WriteInteger("DemoSpeed", 4);

    TRegistry reg(first);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brannic\\Orvalin", true));
    // The first store sees the second's write without reopening, so it reads the file again before
    // answering.
    EXPECT_EQ(reg.ReadInteger("DemoSpeed"), 4);
    // Writing from the first store keeps DemoSpeed, so it merges into the file rather than saving
    // a stale copy.
    reg.WriteInteger("MovieFPS", 60);
    ASSERT_TRUE(other.OpenKeyReadOnly("\\Software\\Brannic\\Orvalin"));
    EXPECT_EQ(other.ReadInteger("MovieFPS"), 60);
    EXPECT_EQ(other.ReadInteger("DemoSpeed"), 4);
}

TEST_F(FileRegistryStoreTest, TwoProgramsSavingAtOnceLoseNothingAndNeverMixAFile) {
    constexpr int Writers = 2;
    constexpr int ValuesEach = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < Writers; ++w) {
        // Each child writes 40 values under the same key at the same time as its sibling. The
        // parent then checks that all 80 are in the file.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failures = 0;
            TFileRegistryStore store(Folder);
            TRegistry reg(store);
            for (int i = 0; i < ValuesEach; ++i) {
                try {
                    if (!reg.OpenKey("\\Software\\Brannic\\Orvalin", true))
                        ++failures;
                    reg.WriteInteger("W" + std::to_string(w) + "_" + std::to_string(i), i);
                } catch (...) {
                    ++failures;
                }
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TFileRegistryStore store(Folder);
    TRegistry reg(store);
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Brannic\\Orvalin"));
    for (int w = 0; w < Writers; ++w)
        for (int i = 0; i < ValuesEach; ++i)
            EXPECT_EQ(reg.ReadInteger("W" + std::to_string(w) + "_" + std::to_string(i)), i);
    // No temporary file is left behind.
    for (const auto& name : FolderEntries(Folder))
        EXPECT_TRUE(name == "current-user.json" || name == "current-user.json.lock") << name;
}

// A write that the disk refuses: the file-size limit stands in for a full disk
// (it binds root too, unlike a read-only folder). Runs in a child process so
// the limit never touches the test program.
TEST_F(FileRegistryStoreTest, AWriteTheDiskRefusesLosesNothingAndReportsTheError) {
    {
        TFileRegistryStore store(Folder);
        SaveSample(store);
    }
    const auto before = ReadText(UserFile);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGXFSZ is ignored so that going past the limit makes the write fail with "File too
        // large" instead of killing the child.
        std::signal(SIGXFSZ, SIG_IGN);
        // The soft limit is the current file size plus 16 bytes, so the 100000-character value
        // cannot be saved.
        rlimit limit{static_cast<rlim_t>(before.size() + 16), RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        TFileRegistryStore store(Folder);
        TRegistry reg(store);
        if (!reg.OpenKey("\\Software\\Brannic\\Orvalin", true))
            ::_exit(2);
        try {
            reg.WriteString("CmdLineParametersAdd", std::string(100000, 'x'));
        } catch (const ERegistryError& e) {
            ::_exit(std::string(e.what()) == "Failed to set data for 'CmdLineParametersAdd'" &&
                            store.LastError().find("File too large") != std::string::npos
                        ? 0
                        : 3);
        }
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The file is unchanged, and only it and its lock are left in the folder.
    EXPECT_EQ(ReadText(UserFile), before);
    EXPECT_EQ(FolderEntries(Folder),
              (std::vector<std::string>{"current-user.json", "current-user.json.lock"}));
}

TEST_F(FileRegistryStoreTest, AnUpdateReachesTheFileAtOnceOnCommit) {
    TFileRegistryStore store(Folder);
    SaveSample(store);
    TFileRegistryStore other(Folder);
    auto seen = [&](const std::string& name) {
        return other.ReadValue(TRegistryRoot::CurrentUser, "Software\\Brannic\\Orvalin", name);
    };
    TRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brannic\\Orvalin", true));
    {
        // Inside the update, writes stay in this store until Commit. The writer reads its own
        // values, while the other store does not see them yet.
        TRegistryUpdate update(reg);
        reg.WriteInteger("DemoSpeed", 2);
        reg.WriteString("LastDirectory", "/demos");
        EXPECT_EQ(reg.ReadInteger("DemoSpeed"), 2); // the writer sees its own changes
        EXPECT_FALSE(seen("DemoSpeed"));
        update.Commit();
    }
    EXPECT_EQ(seen("DemoSpeed"), TRegistryValue::OfNumber(2));
    EXPECT_EQ(seen("LastDirectory"), TRegistryValue::OfString("/demos"));

    // Left without a commit (an error on its way), what was written is kept.
    try {
        TRegistryUpdate update(reg);
        reg.WriteInteger("MovieFPS", 25);
        // Throws for the missing value, so the update is left without Commit. The write before it
        // still reaches the file.
        reg.ReadInteger("NoSuchValue");
    } catch (const ERegistryError&) {
    }
    EXPECT_EQ(seen("MovieFPS"), TRegistryValue::OfNumber(25));
}

TEST_F(FileRegistryStoreTest, AnUpdateTheDiskRefusesStoresNoneOfItAndNamesItsFirstValue) {
    {
        TFileRegistryStore store(Folder);
        SaveSample(store);
    }
    const auto before = ReadText(UserFile);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{static_cast<rlim_t>(before.size() + 16), RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        TFileRegistryStore store(Folder);
        TRegistry reg(store);
        if (!reg.OpenKey("\\Software\\Brannic\\Orvalin", true))
            ::_exit(2);
        try {
            TRegistryUpdate update(reg);
            reg.WriteString("GamePath", "/other/hl.sh");
            reg.WriteString("CmdLineParametersAdd", std::string(100000, 'x'));
            update.Commit();
        } catch (const ERegistryError& e) {
            // The error names GamePath, the first value of the batch, and not the oversized value
            // that could not be saved.
            const bool named = std::string(e.what()) == "Failed to set data for 'GamePath'";
            // The store reads the file again rather than keep what it could not save.
            const bool reverted = reg.ReadString("GamePath") == "/games/Half-Life/hl.sh";
            ::_exit(named && reverted ? 0 : 3);
        }
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadText(UserFile), before);
}

// Skipped for root, which can still write into a read-only folder.
TEST_F(FileRegistryStoreTest, AReadOnlyFolderLosesNothingAndReportsTheError) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    {
        TFileRegistryStore store(Folder);
        SaveSample(store);
    }
    const auto before = ReadText(UserFile);
    // The folder becomes read-only and searchable, so the file can still be read but the store
    // cannot save into it.
    std::filesystem::permissions(Folder, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
    TFileRegistryStore store(Folder);
    TRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brannic\\Orvalin", true));
    EXPECT_EQ(reg.ReadString("GamePath"), "/games/Half-Life/hl.sh");
    try {
        reg.WriteString("GamePath", "/elsewhere/hl.sh");
        ADD_FAILURE() << "the write went through";
    } catch (const ERegistryError& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'GamePath'");
    }
    // LastError holds the cause behind the generic message.
    EXPECT_FALSE(store.LastError().empty());
    EXPECT_EQ(ReadText(UserFile), before);
}

TEST_F(FileRegistryStoreTest, ACorruptFileIsSetAsideWithAClearMessageAndTheStoreStartsAnew) {
    const std::string damaged =
        "{\"format\": 1, \"keys\": {\"Software\\\\Brannic\\\\Orvalin\": {\"GamePath\": \"/ga";
    WriteText(UserFile, damaged);
    TFileRegistryStore store(Folder);
    TRegistry reg(store);

    // The notice is also printed to stderr; it is captured here to check that it appears there.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reg.OpenKeyReadOnly("\\Software\\Brannic\\Orvalin"));
    const auto printed = testing::internal::GetCapturedStderr();

    const auto notices = store.TakeNotices();
    // There is exactly one notice, naming the file and saying it could not be read. TakeNotices
    // then hands it out only once.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("could not be read"), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find(UserFile.string()), std::string::npos) << notices[0];
    EXPECT_NE(printed.find(notices[0]), std::string::npos) << printed;
    EXPECT_TRUE(store.TakeNotices().empty());

    // The damaged text is kept beside, untouched, under the name the message gives.
    std::filesystem::path aside;
    // The damaged file is moved aside under a name with the prefix "current-user.json.corrupt-".
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
        if (entry.path().filename().string().starts_with("current-user.json.corrupt-"))
            aside = entry.path();
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(notices[0].find(aside.string()), std::string::npos);
    EXPECT_EQ(ReadText(aside), damaged);
    EXPECT_FALSE(std::filesystem::exists(UserFile));

    // Saving afterwards starts a fresh file.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brannic\\Orvalin", true));
    reg.WriteInteger("MovieFPS", 30);
    // A new save writes a fresh, valid file and leaves the file set aside untouched.
    EXPECT_EQ(ReadText(aside), damaged);
    EXPECT_TRUE(nlohmann::json::accept(ReadText(UserFile)));
}

TEST_F(FileRegistryStoreTest, AFileOfTheWrongShapeCountsAsCorrupt) {
    // A top-level array, a "keys" that is an array, a key that is not an object, and an empty file
    // each count as corrupt and are moved aside.
    for (const char* text : {"[]", "{\"keys\": []}", "{\"keys\": {\"K\": 5}}", ""}) {
        WriteText(UserFile, text);
        TFileRegistryStore store(Folder);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(store.KeyExists(TRegistryRoot::CurrentUser, "K")) << text;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(store.TakeNotices().size(), 1u) << text;
        EXPECT_FALSE(std::filesystem::exists(UserFile)) << text;
    }
}

// Only the document, "keys" and each key are objects in a file the store
// writes; a deeper file would be rewritten whole (200 MB for 10,000 levels) or
// crash every start (a million levels).
TEST_F(FileRegistryStoreTest, AFileNestedDeeperThanTheStoreWritesCountsAsCorrupt) {
    // Builds the given number of nested arrays, for example 2 gives "[[]]".
    const auto nested = [](std::size_t levels) {
        return std::string(levels, '[') + std::string(levels, ']');
    };
    const std::string prefix = R"({"format": 1, "keys": {"K": {"V": )";
    // Cases: an array value, 10,000 nested levels, an object value, a million levels in an extra
    // member, and a bare million-level array.
    const std::string cases[] = {
        prefix + "[1]}}}",
        prefix + nested(10'000) + "}}}",
        prefix + "{\"a\": 1}}}}",
        R"({"format": 1, "keys": {}, "extra": )" + nested(1'000'000) + "}",
        nested(1'000'000),
    };
    for (const std::string& text : cases) {
        WriteText(UserFile, text);
        TFileRegistryStore store(Folder);
        testing::internal::CaptureStderr();
        // Creating and writing still succeed once the file has been set aside, and exactly one
        // notice is raised.
        EXPECT_TRUE(store.CreateKey(TRegistryRoot::CurrentUser, "K")) << text.substr(0, 60);
        EXPECT_TRUE(store.WriteValue(TRegistryRoot::CurrentUser, "K", "V",
                                     TRegistryValue::OfNumber(1)));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(store.TakeNotices().size(), 1u) << text.substr(0, 60);
        // The new file under 200 bytes holds only K and V, so none of the deep content was carried
        // over.
        EXPECT_LT(std::filesystem::file_size(UserFile), 200u);
        // The files set aside are removed so each case starts with only the file it writes.
        for (const auto& entry : std::filesystem::directory_iterator(Folder))
            if (entry.path().filename().string().starts_with("current-user.json.corrupt-"))
                std::filesystem::remove(entry.path());
    }
}

// A save killed between its temporary and the rename leaves the temporary;
// the next save clears those of its own file and nothing else.
TEST_F(FileRegistryStoreTest, ASaveRemovesTheTemporariesOfCrashedSaves) {
    TFileRegistryStore store(Folder);
    SaveSample(store);
    // Only ".current-user.json." followed by six letters or digits is taken for a leftover of this
    // file. a1B2c3 and ZZZZZZ go, while the classes one, the five-letter notes and the name
    // without a leading dot stay.
    for (const char* name : {".current-user.json.a1B2c3", ".current-user.json.ZZZZZZ",
                             ".classes.json.x1y2z3", ".current-user.json.notes",
                             "current-user.json.Q1w2E3"})
        WriteText(Folder / name, "{\"format\": 1, \"keys\": {}}");
    const std::vector<std::string> kept = {
        ".classes.json.x1y2z3", ".current-user.json.notes", "current-user.json",
        "current-user.json.Q1w2E3", "current-user.json.lock"};
    TRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brannic\\Orvalin\\", true));
    reg.WriteInteger("MovieFPS", 25);
    EXPECT_EQ(FolderEntries(Folder), kept);
    EXPECT_EQ(reg.ReadInteger("MovieFPS"), 25);
}

TEST(AtomicFileTest, ReplacesTheWholeFileAndReportsAMissingFolderItCannotMake) {
    test::TTempFolder folder;
    std::string error;
    const auto file = folder.path() / "a" / "b.txt";
    // The missing folder "a" is created on the first write; the second write replaces the whole
    // text.
    ASSERT_TRUE(WriteFileAtomically(file, "first", error)) << error;
    ASSERT_TRUE(WriteFileAtomically(file, "second", error)) << error;
    std::string text;
    EXPECT_EQ(ReadWholeFile(file, text, error), TFileReadResult::Ok);
    EXPECT_EQ(text, "second");
    // A file that does not exist reads as Missing rather than as an error.
    EXPECT_EQ(ReadWholeFile(folder.path() / "none", text, error), TFileReadResult::Missing);

    // A folder where a file stands cannot be made, not even by root.
    EXPECT_FALSE(WriteFileAtomically(file / "c.txt", "x", error));
    // The error says which step failed: the folder could not be created.
    EXPECT_NE(error.find("cannot create folder"), std::string::npos) << error;
}

} // namespace
} // namespace orvalin
