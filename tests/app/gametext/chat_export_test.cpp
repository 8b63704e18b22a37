// The chat of a reading: which messages make chat lines, the sender's name as
// the log names players (taken when the line arrives), the UTF-8 text of the
// lines from the demo's bytes, and the file written.

#include "app/gametext/ChatExport.h"
#include "app/details/DemoDetailsPresenter.h"
#include "app/details/GameMessageLog.h"

#include "game/CstrikeMessages.h"
#include "game/ValveMessages.h"
#include "messages/plain/EngineMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace orvalin {
namespace {

using ::testing::ElementsAre;

// Builds a decoded text message of type T with Name and MsgName set alike. The chat tests vary the
// type and the name separately, and each must be right for a chat line.
template <class T> std::unique_ptr<T> SayText(uint8_t index, const std::string& text,
                                              const std::string& msgName = "SayText",
                                              std::vector<std::string> params = {}) {
    auto message = std::make_unique<T>();
    message->Name = msgName;
    message->MsgName = msgName;
    message->Index = index;
    message->Text = text;
    message->Params = std::move(params);
    return message;
}

// A cstrike SayText, the usual chat message of these tests.
std::unique_ptr<cstrike::gmsgSayText> Said(uint8_t index, const std::string& text,
                                           std::vector<std::string> params = {}) {
    return SayText<cstrike::gmsgSayText>(index, text, "SayText", std::move(params));
}

// Joins time, sender and text with '|', or gives "none" when no line was made, so a whole result
// compares in one expectation.
std::string Describe(const std::optional<TChatLine>& line) {
    return line ? line->Time + "|" + line->Sender + "|" + line->Text : "none";
}

TEST(ChatLine, OnlySayTextMakesALine) {
    THLServerEmulation server;
    // A message's Index is its player's slot plus one, so Index 3 names the player in slot 2,
    // Alpha, even though the code's first param is empty.
    server.UpdateUserInfo(2, 30, "\\name\\Alpha");
    // 65.5 seconds shows as 00:01:05: the time is cut to whole seconds.
    EXPECT_EQ(Describe(MakeChatLine(*Said(3, "#Cstrike_Chat_All", {"", "hi all"}), 65.5f, server)),
              "00:01:05|Alpha|hi all");
    // Other texts, another letter case, or a SayText no decoder read are no chat.
    EXPECT_EQ(Describe(MakeChatLine(*SayText<cstrike::gmsgHudText>(3, "x", "HudText"), 1, server)), "none");
    EXPECT_EQ(Describe(MakeChatLine(*SayText<cstrike::gmsgTextMsg>(3, "x", "TextMsg"), 1, server)), "none");
    EXPECT_EQ(Describe(MakeChatLine(*SayText<cstrike::gmsgSayText>(3, "x", "saytext"), 1, server)), "none");
    THLGameMessage generic;
    generic.Name = generic.MsgName = "SayText";
    // A plain THLGameMessage carrying the right names is still no decoded SayText, so it makes no
    // line.
    EXPECT_EQ(Describe(MakeChatLine(generic, 1, server)), "none");
}

// The game's own chat is its player's; a server's or a plugin's line is no
// one's, whatever player number picks its colour.
struct TSenderCase {
    // Name labels the instance. Valve picks valve::gmsgSayText over the cstrike type. Index is the
    // player number, slot plus one.
    const char* Name;
    bool Valve;
    uint8_t Index;
    const char* Text;
    std::vector<std::string> Params;
    const char* Expected; // sender|text
};

class ChatSender : public ::testing::TestWithParam<TSenderCase> {};

// A chat code takes its sender from a non-empty first param, else from the name of the player at
// Index, else "#" and the Index. Team chat codes move the team prefix into the text.
TEST_P(ChatSender, IsThePlayerOnlyForTheGamesOwnChat) {
    THLServerEmulation server;
    // Slot 0 is the recording player at Index 1 and slot 2 is Alpha at Index 3. Slot 4 has user
    // info without a name, so Index 5 falls back to "#5".
    server.UpdateUserInfo(0, 29, "\\name\\Recorder"); // the recording player
    server.UpdateUserInfo(2, 30, "\\name\\Alpha");
    server.UpdateUserInfo(4, 31, "\\model\\gign"); // a player without a name
    const TSenderCase& c = GetParam();
    std::unique_ptr<THLGameMessage> message;
    if (c.Valve)
        message = SayText<valve::gmsgSayText>(c.Index, c.Text, "SayText", c.Params);
    else
        message = Said(c.Index, c.Text, c.Params);
    // A line is made in every case; only its sender and text differ.
    const std::optional<TChatLine> line = MakeChatLine(*message, 1, server);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Sender + "|" + line->Text, c.Expected);
}

// A line without a chat code, or with a plugin code, has no sender whatever its Index. A whole
// line marked by byte 2 is the player's only when that player's own name follows the mark. A
// rename notice is the player's only when its new name is that player's current name, which is why
// the same notice under Index 1 has no sender.
INSTANTIATE_TEST_SUITE_P(
    Lines, ChatSender,
    ::testing::Values(
        // Today's Counter-Strike leaves the name empty: the player number names the sender.
        TSenderCase{"chat_code", false, 3, "#Cstrike_Chat_All", {"", "gg"}, "Alpha|gg"},
        TSenderCase{"team_chat_code", false, 3, "#Cstrike_Chat_T", {"", "rush"}, "Alpha|(Terrorist) rush"},
        TSenderCase{"chat_code_names_its_sender", false, 1, "#Cstrike_Chat_All",
                    {"[EA]Cyber game|Philadelphia", "hi"}, "[EA]Cyber game|Philadelphia|hi"},
        TSenderCase{"chat_of_an_unnamed_player", false, 5, "#Cstrike_Chat_All", {"", "x"}, "#5|x"},
        TSenderCase{"chat_of_an_empty_slot", false, 8, "#Cstrike_Chat_All", {"", "x"}, "#8|x"},
        TSenderCase{"rename_notice", false, 3, "#Cstrike_Name_Change", {"Old", "Alpha"},
                    "Alpha|* Old changed name to Alpha"},
        // Server and plugin lines: no one, whether the number is the recording player's,
        // another player's, 0, or past the player slots.
        TSenderCase{"plugin_line", false, 1, "\x03\x03[XJ] Recorder jumped 274.701 units!\x01", {},
                    "|[XJ] Recorder jumped 274.701 units!"},
        TSenderCase{"plugin_chat_line", false, 1, "\x04[EA]\x03" "Cyber game|Philadelphia\x01 :  hi", {},
                    "|[EA]Cyber game|Philadelphia :  hi"},
        TSenderCase{"colour_slot", false, 34, "\x03Time left: 18:15", {}, "|Time left: 18:15"},
        TSenderCase{"server", false, 0, "x", {}, "|x"},
        TSenderCase{"plugin_format", false, 3, "#Spec_PlayerItem", {"\x04[AMXX] hello"}, "|[AMXX] hello"},
        TSenderCase{"unknown_code", false, 3, "#Mod_Chat", {"Alpha", "x"}, "|Mod chat: Alpha x"},
        // Half-Life (and older games): a whole line marked by byte 2 holding its player's name.
        TSenderCase{"valve_chat", true, 3, "\x02" "Alpha: yo\n", {}, "Alpha|Alpha: yo"},
        TSenderCase{"valve_line_of_another_name", true, 3, "\x02" "Admin: restart", {}, "|Admin: restart"},
        TSenderCase{"valve_line_without_the_mark", true, 3, "Alpha: yo", {}, "|Alpha: yo"},
        TSenderCase{"cstrike_whole_line", false, 3, "\x02" "Alpha : hi\n", {}, "Alpha|Alpha : hi"},
        TSenderCase{"valve_rename_notice", true, 3, "* Old changed name to Alpha\n", {},
                    "Alpha|* Old changed name to Alpha"},
        TSenderCase{"plugin_line_naming_a_rename", true, 1, "* Old changed name to Alpha\n", {},
                    "|* Old changed name to Alpha"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Today's Counter-Strike: a code of the game's texts, then the sender's name and
// what was said; the line shows what the players saw.
struct TSaidCase {
    const char* Name;
    const char* Text;
    std::vector<std::string> Params;
    const char* Expected; // sender|text
    const char* Logged;   // the whole line, as the Messages tab shows it
};

class ChatLineSaid : public ::testing::TestWithParam<TSaidCase> {};

// Slot 0 is Alpha, so Index 1 names Alpha when the code's name param is empty or missing.
TEST_P(ChatLineSaid, WritesOutTheGamesFormatCodes) {
    THLServerEmulation server;
    server.UpdateUserInfo(0, 30, "\\name\\Alpha");
    auto message = SayText<cstrike::gmsgSayText>(1, GetParam().Text);
    message->Params = GetParam().Params;
    const std::optional<TChatLine> line = MakeChatLine(*message, 3, server);
    EXPECT_EQ(Describe(line), std::string("00:00:03|") + GetParam().Expected);
    EXPECT_EQ(line->Line, GetParam().Logged);
    // Line must equal the Messages row text, so the exported chat and the log show the same line.
    EXPECT_EQ(line->Line, MakeMessageRow(*message, 3, server).Message);
}

// Sender and text drop the name and the " : " that the log line carries. Dead and team markers
// move into the text. A text without the leading '#' is plain text with no sender.
INSTANTIATE_TEST_SUITE_P(
    Codes, ChatLineSaid,
    ::testing::Values(
        TSaidCase{"all", "#Cstrike_Chat_All", {"Alpha", "gg wp"}, "Alpha|gg wp", "Alpha : gg wp"},
        TSaidCase{"all_without_the_name", "#Cstrike_Chat_All", {"", "gg wp"}, "Alpha|gg wp", "Alpha : gg wp"},
        TSaidCase{"all_dead", "#Cstrike_Chat_AllDead", {"Alpha", "nice"}, "Alpha|*DEAD* nice", "*DEAD* Alpha : nice"},
        TSaidCase{"team_ct", "#Cstrike_Chat_CT", {"Alpha", "rush b"}, "Alpha|(Counter-Terrorist) rush b", "(Counter-Terrorist) Alpha : rush b"},
        TSaidCase{"team_t_dead", "#Cstrike_Chat_T_Dead", {"Alpha", "1 left"}, "Alpha|*DEAD*(Terrorist) 1 left", "*DEAD*(Terrorist) Alpha : 1 left"},
        TSaidCase{"spectator", "#Cstrike_Chat_Spec", {"Alpha", "hi"}, "Alpha|(Spectator) hi", "(Spectator) Alpha : hi"},
        TSaidCase{"name_change", "#Cstrike_Name_Change", {"Old", "Alpha"}, "Alpha|* Old changed name to Alpha", "* Old changed name to Alpha"},
        TSaidCase{"said_nothing", "#Cstrike_Chat_All", {"Alpha"}, "Alpha|", "Alpha : "},
        TSaidCase{"unknown_code", "#Mod_Chat", {"Alpha", "x"}, "|Mod chat: Alpha x", "Mod chat: Alpha x"},
        TSaidCase{"code_without_texts", "#Cstrike_Chat_All", {}, "Alpha|", "Alpha : "},
        // A whole line as older games send it, and text that only looks like a code.
        TSaidCase{"whole_line", "\x02" "Alpha : hi\n", {}, "Alpha|Alpha : hi", "Alpha : hi"},
        TSaidCase{"not_a_code", "Cstrike_Chat_All", {"Alpha", "x"}, "|Cstrike_Chat_All", "Cstrike_Chat_All"}),
    [](const auto& info) { return std::string(info.param.Name); });

// One chat line and the exact UTF-8 text expected from FormatChatLine.
struct TFormatCase {
    const char* Name;
    TChatLine Line;
    const char* Expected;
};

class ChatLineText : public ::testing::TestWithParam<TFormatCase> {};

// Time, sender and text are joined by tabs, each text converted on its own.
TEST_P(ChatLineText, IsOneUtf8LineAsTheWindowShowsTheTexts) {
    EXPECT_EQ(FormatChatLine(GetParam().Line), GetParam().Expected);
}

// A text that is well-formed UTF-8 is kept; any other is read as Windows-1252 byte by byte.
// Control bytes and DEL are dropped, whether raw or encoded. A tab, CR or LF inside a text becomes
// one space each and trailing breaks go, so no field can hold the tab that separates them.
INSTANTIATE_TEST_SUITE_P(
    Texts, ChatLineText,
    ::testing::Values(
        TFormatCase{"plain", {"00:00:07", "Bob", "gg"}, "00:00:07\tBob\tgg"},
        TFormatCase{"latin1_name", {"00:00:07", "Jos\xe9", "ol\xe1"}, "00:00:07\tJos\xc3\xa9\tol\xc3\xa1"},
        TFormatCase{"cp1252_high", {"00:00:07", "\x80uro", "\x93quoted\x94"},
                    "00:00:07\t\xe2\x82\xacuro\t\xe2\x80\x9cquoted\xe2\x80\x9d"},
        // Each text on its own: a UTF-8 name beside a Windows-1252 text.
        TFormatCase{"utf8_kept", {"00:00:07", "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd", "\xe9t\xe9"},
                    "00:00:07\t\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\t\xc3\xa9t\xc3\xa9"},
        // A byte Windows-1252 leaves unassigned is a C1 control: left out like the others.
        TFormatCase{"unassigned_1252", {"00:00:07", "a", "x\x81y"}, "00:00:07\ta\txy"},
        TFormatCase{"c1_and_delete", {"00:00:07", "a\x7f", "x\xc2\x9by"}, "00:00:07\ta\txy"},
        TFormatCase{"colour_codes_and_breaks",
                    {"01:00:00", "\x03" "Ann\t", "\x02" "Ann: one\r\ntwo\tthree\n\n"},
                    "01:00:00\tAnn \tAnn: one  two three"},
        // Well-formed UTF-8 only: overlong forms and cut sequences are Windows-1252.
        TFormatCase{"utf8_four_bytes", {"00:00:07", "a", "\xf0\x9f\x98\x80"}, "00:00:07\ta\t\xf0\x9f\x98\x80"},
        TFormatCase{"utf8_overlong", {"00:00:07", "a", "\xc0\xaf"}, "00:00:07\ta\t\xc3\x80\xc2\xaf"},
        TFormatCase{"utf8_cut", {"00:00:07", "a", "\xf0\x9f\x98"}, "00:00:07\ta\t\xc3\xb0\xc5\xb8\xcb\x9c"},
        TFormatCase{"empty", {"00:00:00", "", ""}, "00:00:00\t\t"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Drives the presenter's handlers as the reader does.
class PresenterChat : public ::testing::Test {
protected:
    TDetailsViewModel Model;
    TDemoDetailsPresenter Presenter{Model, TReadMode::Inline};
    bool Stop = false;
    // Holds every message the helpers built for as long as the fixture lives.
    std::vector<std::unique_ptr<THLDemoServerMessage>> Owned;
    // How many chat lines the presenter held each time the model announced an appended Messages
    // row.
    std::vector<size_t> ChatCountAtMessageNotes;

    void SetUp() override {
        // Records the chat count at the moment of each Messages append, before the test reads the
        // lines.
        Model.OnChange = [this](const TViewChangeNote& note) {
            if (note.View == TDetailsView::Messages && note.Change == TViewChange::Appended)
                ChatCountAtMessageNotes.push_back(Presenter.ChatLines().size());
        };
    }

    // Passes a user-info server message through the reading's handler, as a recording would
    // deliver it.
    void UserInfo(uint8_t slot, uint32_t userId, const std::string& info) {
        auto message = std::make_unique<THLDemoServerMessage_13>();
        message->Slot = slot;
        message->UserId = userId;
        message->UserInfo = info;
        Presenter.Reading().DemoUpdateUserInfo(*message, Stop);
        Owned.push_back(std::move(message));
    }

    // Sends a cstrike chat code with an empty name param, so the sender comes from the player at
    // index. msgName lets the same call send a kind that is no chat.
    void Say(uint8_t index, const std::string& text, float time, const std::string& msgName = "SayText") {
        auto message = SayText<cstrike::gmsgSayText>(index, "#Cstrike_Chat_All", msgName, {"", text});
        Presenter.Reading().DemoGameMessage(*message, time, Stop);
        Owned.push_back(std::move(message));
    }

    // Each stored chat line as the export writes it.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const TChatLine& line : Presenter.ChatLines())
            lines.push_back(FormatChatLine(line));
        return lines;
    }
};

TEST_F(PresenterChat, KeepsTheNameALineWasSaidUnderAndStartsAfreshWithEachReading) {
    // A reading must start before messages arrive; the same call later clears the lines.
    Presenter.Reading().DemoReadStart(Stop);
    UserInfo(0, 7, "\\name\\Old");
    // Index 1 is slot 0, so the line is said under the name Old.
    Say(1, "first", 2.0f);
    Say(1, "not chat", 2.5f, "HudText");
    // Renaming slot 0 afterwards leaves the name stored with the first line as it was.
    UserInfo(0, 7, "\\name\\New");
    Say(1, "second", 75.0f);
    // Three Messages rows were appended, the HudText one included. That row leaves the count at 1,
    // since it adds no chat line.
    EXPECT_THAT(Lines(), ElementsAre("00:00:02\tOld\tfirst", "00:01:15\tNew\tsecond"));
    // The line is there when the log's row is announced, so a view can enable its export.
    EXPECT_THAT(ChatCountAtMessageNotes, ElementsAre(1u, 1u, 2u));

    // A new reading start drops the chat lines of the last one.
    Presenter.Reading().DemoReadStart(Stop);
    EXPECT_TRUE(Presenter.ChatLines().empty());
}

class ChatFile : public ::testing::Test {
protected:
    std::filesystem::path Folder;
    void SetUp() override {
        // The random seed and the test name keep each test's folder apart.
        Folder = std::filesystem::temp_directory_path() /
                 ("orvalin-chat-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    // Reads the file in binary so the line ends are compared byte for byte.
    static std::string Contents(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(ChatFile, HoldsEveryLineInUtf8AndReplacesAnOldFileWhole) {
    const std::filesystem::path file = Folder / "chat.txt";
    // The old text is longer than the new one, so any of its tail left behind would show in the
    // comparison.
    std::ofstream(file) << "an older and much longer text that must not survive in part\n";
    // The name is not UTF-8 and is converted. The second text loses its byte 2 and trailing break,
    // and each line ends in one '\n'.
    const std::vector<TChatLine> lines{{"00:00:01", "Jos\xe9", "hola"}, {"00:00:02", "Ann", "\x02hi\n"}};
    std::string error;
    ASSERT_TRUE(WriteChatFile(file.string(), lines, error)) << error;
    EXPECT_EQ(Contents(file), "00:00:01\tJos\xc3\xa9\thola\n00:00:02\tAnn\thi\n");
    // ChatText builds the same text the file holds.
    EXPECT_EQ(Contents(file), ChatText(lines));

    // An empty list leaves an empty file, replacing the previous contents.
    ASSERT_TRUE(WriteChatFile(file.string(), {}, error)) << error;
    EXPECT_EQ(Contents(file), "");
}

TEST_F(ChatFile, APlaceThatCannotHoldAFileFailsWithItsReason) {
    const std::filesystem::path blocker = Folder / "plain-file";
    std::ofstream(blocker) << "x";
    std::string error;
    // A path below a regular file can't be created: the call returns false and puts a reason in
    // error.
    EXPECT_FALSE(WriteChatFile((blocker / "chat.txt").string(), {{"00:00:01", "a", "b"}}, error));
    EXPECT_FALSE(error.empty());
    // A path naming an existing folder fails as well, and the folder stays in place.
    EXPECT_FALSE(WriteChatFile(Folder.string(), {{"00:00:01", "a", "b"}}, error)) << "a folder is no file";
    EXPECT_TRUE(std::filesystem::is_directory(Folder));
}

} // namespace
} // namespace orvalin
