// The line text of game messages: codes of the game's texts written out,
// printf-style places filled, colour codes taken out of the text into the
// colour of its pieces; and on the real recordings no line shows a code, a
// bare place or a control byte.
#include "app/details/DemoDetailsPresenter.h"
#include "app/gametext/GameMessageText.h"
#include "app/gametext/GameTextCodes.h"
#include "app/settings/Settings.h"
#include "game/CstrikeMessages.h"

#include "SharedDemos.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace orvalin {
namespace {

struct TTextCase {
    const char* Label;
    std::string Format;
    std::vector<std::string> Params;
    TSenderName Sender;
    const char* Expected;
};

class GameText : public ::testing::TestWithParam<TTextCase> {};

TEST_P(GameText, ReadsAsThePlayersSawIt) {
    const TTextCase& c = GetParam();
    EXPECT_EQ(FormatGameText(c.Format, c.Params, TTextColour::Usual, c.Sender).Text(), c.Expected);
}

constexpr TSenderName kShown = TSenderName::Shown;
constexpr TSenderName kLeftOut = TSenderName::LeftOut;

INSTANTIATE_TEST_SUITE_P(
    Texts, GameText,
    ::testing::Values(
        TTextCase{"chat", "#Cstrike_Chat_All", {"Alpha", "gg wp"}, kShown, "Alpha : gg wp"},
        TTextCase{"chat_without_sender", "#Cstrike_Chat_All", {"Alpha", "gg wp"}, kLeftOut, "gg wp"},
        TTextCase{"team_chat_dead", "#Cstrike_Chat_T_Dead", {"Alpha", "1 left"}, kShown,
                  "*DEAD*(Terrorist) Alpha : 1 left"},
        TTextCase{"name_change", "#Cstrike_Name_Change", {"Alpha", "Beta"}, kShown, "* Alpha changed name to Beta"},
        TTextCase{"join", "#Game_join_ct", {"Alpha"}, kShown, "Alpha joins the Counter-Terrorists."},
        TTextCase{"no_places", "#Terrorists_Win", {}, kShown, "Terrorists win!"},
        TTextCase{"radio_with_a_code_after", "#Game_radio", {"Alpha", "#Fire_in_the_hole"}, kShown,
                  "Alpha (radio): Fire in the hole!"},
        TTextCase{"code_its_texts_do_not_fill", "#Game_join_ct", {}, kShown, "Game join ct"},
        TTextCase{"unknown_code", "#Mod_Says", {"Alpha", "x"}, kShown, "Mod says: Alpha x"},
        // The game's codes of our real recordings that showed raw.
        TTextCase{"not_enough_money", "#Not_Enough_Money", {}, kShown, "You do not have enough money for that."},
        TTextCase{"cant_buy", "#Cant_buy", {"15"}, kShown, "15 seconds have passed: buying is over for this round."},
        TTextCase{"restart_in_the_console", "#Game_will_restart_in_console", {"1", "SECOND"}, kShown,
                  "The game restarts in 1 second."},
        TTextCase{"restart", "#Game_will_restart_in", {"3", "#SECONDS"}, kShown, "The game restarts in 3 seconds."},
        TTextCase{"round_end_codes_of_the_match", "#Terrorists_Not_Escaped", {}, kShown,
                  "The Terrorists did not escape!"},
        // A code we do not know reads as its words, capitals kept.
        TTextCase{"unknown_code_words", "#Weapon_Has_No_Name", {}, kShown, "Weapon has no name"},
        TTextCase{"unknown_code_capitals", "#VIP_Left_The_CT_Base", {}, kShown, "VIP left the CT base"},
        TTextCase{"unknown_code_as_a_text", "%s", {"#Plugin_Said_So"}, kShown, "Plugin said so"},
        TTextCase{"capitals_that_are_no_code", "%s joins %s", {"Alpha", "CT"}, kShown, "Alpha joins CT"},
        TTextCase{"located_team_chat", "#Cstrike_Chat_T_Loc", {"Alpha", "rush", "BombsiteA"}, kShown,
                  "(Terrorist) Alpha @ BombsiteA : rush"},
        TTextCase{"located_team_chat_without_sender", "#Cstrike_Chat_T_Loc", {"Alpha", "rush", "BombsiteA"},
                  kLeftOut, "(Terrorist) @ BombsiteA : rush"},
        TTextCase{"chat_kin_we_do_not_know", "#Cstrike_Chat_Party", {"Alpha", "x"}, kShown, "Alpha : x"},
        TTextCase{"chat_said_like_a_code", "#Cstrike_Chat_All", {"Alpha", "#gg"}, kShown, "Alpha : #gg"},
        TTextCase{"typed_hash", "#1 team!", {}, kShown, "#1 team!"},
        TTextCase{"plugin_format", "%s", {"Time Left: 18:15 min.\n"}, kShown, "Time Left: 18:15 min."},
        TTextCase{"numbered_places", "%s2 before %s1", {"a", "b"}, kShown, "b before a"},
        TTextCase{"printf_places", "%d kills, %5.1f%%", {"3", "99.5"}, kShown, "3 kills, 99.5%"},
        TTextCase{"missing_text", "%s and %s", {"one"}, kShown, "one and "},
        TTextCase{"typed_by_a_player", "100%s sure", {}, kShown, "100%s sure"},
        TTextCase{"colour_codes_and_breaks", "\x04[AMXX]\x01 hello\tthere\x03\x05\n", {"x"}, kShown,
                  "[AMXX] hello there"}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(GameTextColours, CodesColourWhatFollowsThem) {
    const TGameMessageLine line =
        FormatGameText("\x04[AMXX]\x01 kick \x03%s", {"Alpha"}, TTextColour::CounterTerrorist);
    EXPECT_EQ(line.Pieces, (std::vector<TTextPiece>{{"[AMXX]", TTextColour::Green},
                                                    {" kick ", TTextColour::Usual},
                                                    {"Alpha", TTextColour::CounterTerrorist}}));
    // A chat line names its sender in the team's colour.
    const TGameMessageLine chat = FormatGameText("#Cstrike_Chat_CT", {"Bob", "go"}, TTextColour::CounterTerrorist);
    EXPECT_EQ(chat.Pieces, (std::vector<TTextPiece>{{"(Counter-Terrorist) ", TTextColour::Usual},
                                                    {"Bob", TTextColour::CounterTerrorist},
                                                    {" : go", TTextColour::Usual}}));
}

TEST(GameTextColours, TheTeamIsThatOfThePlayersLastTeamInfo) {
    THLServerEmulation server;
    std::vector<std::unique_ptr<cstrike::gmsgTeamInfo>> teams;
    auto team = [&](uint8_t index, const char* name) {
        teams.push_back(std::make_unique<cstrike::gmsgTeamInfo>());
        teams.back()->MsgName = "TeamInfo";
        teams.back()->Index = index;
        teams.back()->Team = name;
        server.AddGameData(teams.back().get(), 1);
    };
    team(1, "UNASSIGNED");
    team(2, "CT");
    team(1, "TERRORIST");
    team(3, "SPECTATOR");
    team(4, "Mod_Team");
    EXPECT_EQ(TeamColour(server, 1), TTextColour::Terrorist);
    EXPECT_EQ(TeamColour(server, 2), TTextColour::CounterTerrorist);
    EXPECT_EQ(TeamColour(server, 3), TTextColour::Spectator);
    EXPECT_EQ(TeamColour(server, 4), TTextColour::Usual);
    EXPECT_EQ(TeamColour(server, 5), TTextColour::Usual);

    cstrike::gmsgSayText said;
    said.MsgName = said.Name = "SayText";
    said.Index = 1;
    said.Text = "#Cstrike_Chat_All";
    said.Params = {"Alpha", "hi"};
    EXPECT_EQ(FormatGameMessageLine(said, server).Pieces,
              (std::vector<TTextPiece>{{"Alpha", TTextColour::Terrorist}, {" : hi", TTextColour::Usual}}));
}

// Messages recorded in an emulation, as a reading records them.
class Recorded : public ::testing::Test {
protected:
    THLServerEmulation Server;
    std::vector<std::unique_ptr<THLGameMessage>> Owned;

    template <class T> T& Add(const char* msgName) {
        auto message = std::make_unique<T>();
        message->Name = message->MsgName = msgName;
        T& typed = *message;
        Server.AddGameData(message.get(), 1);
        Owned.push_back(std::move(message));
        return typed;
    }
    template <class T> T& Text(const char* msgName, uint8_t index, const std::string& text,
                               std::vector<std::string> params = {}) {
        T& message = Add<T>(msgName);
        message.Index = index;
        message.Text = text;
        message.Params = std::move(params);
        return message;
    }
    cstrike::gmsgStatusText& Status(const std::string& text) {
        auto& message = Add<cstrike::gmsgStatusText>("StatusText");
        message.Text = text;
        return message;
    }
    void Value(uint8_t index, int16_t value) {
        auto& message = Add<cstrike::gmsgStatusValue>("StatusValue");
        message.Index = index;
        message.Value = value;
    }
    std::string Line(const THLGameMessage& message) { return FormatGameMessage(message, Server); }
    std::string Line(size_t record) { return FormatRecordedMessageLine(Server, record).Text(); }
};

// Counter-Strike's status bar: the text comes first, then every value it reads.
TEST_F(Recorded, AStatusTextShowsTheNameAndHealthItPointsAt) {
    Server.UpdateUserInfo(2, 30, "\\name\\Bob");
    Server.UpdateUserInfo(7, 31, "\\name\\Eve");
    const auto& friendly = Status("1 %c1: %p2\n2  %h: %i3%%");
    Value(1, 1);
    Value(2, 3);
    Value(3, 87);
    EXPECT_EQ(Line(0), "Friend: Bob, Health: 87%");
    EXPECT_EQ(Line(friendly), "Friend: Bob, Health: 87%");

    // An enemy's text; a value not sent again after it stands as sent before.
    const auto& enemy = Status("1 %c1: %p2");
    Value(1, 2);
    EXPECT_EQ(Line(enemy), "Enemy: Bob");
    Value(2, 8);
    EXPECT_EQ(Line(enemy), "Enemy: Eve");

    // A line whose value is 0 is not drawn; a hostage; a player the demo has not named.
    const auto& nothing = Status("1 %c1: %p2");
    Value(1, 0);
    EXPECT_EQ(Line(nothing), "");
    const auto& hostage = Status("1 %c1  %h: %i3%%");
    Value(1, 3);
    Value(3, 40);
    EXPECT_EQ(Line(hostage), "Hostage  Health: 40%");
    const auto& stranger = Status("1 %c1: %p2");
    Value(1, 2);
    Value(2, 19);
    EXPECT_EQ(Line(stranger), "Enemy: #19");
    // A mark we do not know goes; a text without line numbers is drawn whole.
    const auto& other = Status("%z9Score %i3");
    EXPECT_EQ(Line(other), "Score 40");
}

TEST_F(Recorded, LinesNameThePlayerNotItsSlot) {
    Server.UpdateUserInfo(0, 30, "\\name\\desu");
    Server.UpdateUserInfo(4, 31, "\\model\\gign"); // a player without a name
    auto team = [&](uint8_t index) -> const THLGameMessage& {
        auto& info = Add<cstrike::gmsgTeamInfo>("TeamInfo");
        info.Index = index;
        info.Team = "UNASSIGNED";
        return info;
    };
    EXPECT_EQ(Line(team(1)), "desu Team UNASSIGNED");
    EXPECT_EQ(Line(team(19)), "#19 Team UNASSIGNED");
    EXPECT_EQ(Line(team(5)), "#5 Team UNASSIGNED");
    EXPECT_EQ(Line(team(34)), "#34 Team UNASSIGNED"); // past the player slots, as plugins use to colour lines
    auto& score = Add<cstrike::gmsgScoreInfo>("ScoreInfo");
    score.Index = 19;
    EXPECT_EQ(Line(score), "#19 Frags: 0 Deaths: 0");
    auto& kill = Add<cstrike::gmsgDeathMsg>("DeathMsg");
    kill.Killer = 0;
    kill.Victim = 1;
    kill.Weapon = "trigger_hurt";
    EXPECT_EQ(Line(kill), "(world) killed desu with trigger_hurt");
}

TEST_F(Recorded, TodaysChatNamesItsSenderByPlayerNumber) {
    Server.UpdateUserInfo(0, 30, "\\name\\desu");
    // Today's game sends the name empty: the client puts in that of the player number.
    EXPECT_EQ(Line(Text<cstrike::gmsgSayText>("SayText", 1, "#Cstrike_Chat_All", {"", "2020\n"})), "desu : 2020");
    EXPECT_EQ(Line(Text<cstrike::gmsgSayText>("SayText", 1, "#Cstrike_Chat_CT", {})), "(Counter-Terrorist) desu : ");
    EXPECT_EQ(Line(Text<cstrike::gmsgSayText>("SayText", 3, "#Cstrike_Chat_All", {"", "hi"})), "#3 : hi");
    // A name the line carries is the one shown.
    EXPECT_EQ(Line(Text<cstrike::gmsgSayText>("SayText", 1, "#Cstrike_Chat_All", {"Eve", "hi"})), "Eve : hi");
}

TEST_F(Recorded, RadioLinesNameTheirCode) {
    // The radio place: the text is the sender's number, the code comes after it.
    EXPECT_EQ(Line(Text<cstrike::gmsgTextMsg>("TextMsg", 5, "3", {"#Game_radio", "Alpha", "#Fire_in_the_hole"})),
              "Alpha (radio): Fire in the hole!");
    EXPECT_EQ(Line(Text<cstrike::gmsgTextMsg>("TextMsg", 5, "3",
                                              {"#Game_radio_location", "Alpha", "BombsiteB", "#Go_go_go"})),
              "Alpha @ BombsiteB (radio): Go, go, go!");
    EXPECT_EQ(Line(Text<cstrike::gmsgTextMsg>("TextMsg", 5, "3", {"#Game_radio", "Alpha", "#Mod_Radio_Call"})),
              "Alpha (radio): Mod radio call");
    // Elsewhere a number is a text like any other.
    EXPECT_EQ(Line(Text<cstrike::gmsgTextMsg>("TextMsg", 3, "3", {"#Game_radio"})), "3");
}

// What a player never saw: a code of the game's texts ("#Not_Enough_Money",
// "#SECOND"), a mark of a format ("%s", "%s1", "%c1", "%h"), a control
// character; and a chat line without its sender's name (" : gg").
std::string Unseen(const std::string& line) {
    for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1)) {
        size_t end = at + 1;
        while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
            ++end;
        const std::string word = line.substr(at, end - at);
        if (word.size() > 1 && std::isalpha(static_cast<unsigned char>(word[1])) &&
            (word.find('_') != std::string::npos || FindGameTextCode(word)))
            return "a code: " + word;
    }
    for (size_t at = line.find('%'); at != std::string::npos; at = line.find('%', at + 1)) {
        const char kind = at + 1 < line.size() ? line[at + 1] : ' ';
        const char after = at + 2 < line.size() ? line[at + 2] : ' ';
        if (std::islower(static_cast<unsigned char>(kind)) && !std::isalpha(static_cast<unsigned char>(after)))
            return "a mark: " + line.substr(at, 3);
    }
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "a control character";
    if (line.rfind(" : ", 0) == 0 || line.rfind(": ", 0) == 0)
        return "no sender";
    return {};
}

TEST(GameTextUnseen, FindsWhatPlayersNeverSaw) {
    for (const char* line : {"#Not_Enough_Money", "#Cant_buy 15", "The game restarts in 1 #SECOND.",
                             "1 %c1: %p2 2  %h: %i3%%", "%s", "x %s1 y", "a\x01b", " : 2020"})
        EXPECT_NE(Unseen(line), "") << line;
    for (const char* line : {"desu : 2020", "#19 Team CT", "  1 13.637 0.000 16.4%  83%", "100% sure",
                             "I'm #1", "Friend: Bob, Health: 87%", "Time Left: 18:15 min."})
        EXPECT_EQ(Unseen(line), "") << line;
}

TEST(GameTextOnRealRecordings, NoLineOfTheMessagesOrConsoleShowsWhatPlayersNeverSaw) {
    // Read as a new settings store reads them.
    const TOrvalinSettings defaults;
    int lines = 0;
    int recordings = 0;
    // Every recording of the folder is read; those of Counter-Strike are checked.
    for (const std::string& path : test::SharedDemoFiles()) {
        SCOPED_TRACE(path);
        TDetailsViewModel model;
        TDemoDetailsPresenter presenter(model, TReadMode::Inline);
        presenter.Decoding = defaults.FullDecoding ? TDecodingMode::Full : TDecodingMode::Plain;
        TDemoListRow row;
        row.Path = path;
        presenter.SetSelectedRow(TSelectedDemoRow{row, 0});
        presenter.ListView1Change(row, TItemChange::State);
        if (model.General.Modification != "cstrike")
            continue;
        ++recordings;
        for (const TMessageRow& message : model.Messages) {
            ++lines;
            EXPECT_EQ(Unseen(message.Message), "") << message.Type << ": " << message.Message;
        }
        // The list rebuilt for "All" once the reading ended: every kind, not only the live ones.
        presenter.cbGmsgListChange(0);
        for (const TMessageRow& message : model.Messages)
            EXPECT_EQ(Unseen(message.Message), "") << "All: " << message.Type << ": " << message.Message;
        // A Console entry may hold several lines (the server's prints end with a break).
        for (const std::string& console : model.Console) {
            size_t from = 0;
            for (size_t end = console.find('\n'); from < console.size();
                 from = end + 1, end = console.find('\n', from)) {
                const std::string line = console.substr(from, end == std::string::npos ? end : end - from);
                EXPECT_EQ(Unseen(line), "") << line;
                if (end == std::string::npos)
                    break;
            }
        }
    }
    if (recordings == 0)
        GTEST_SKIP() << "the real recordings are not here";
    EXPECT_GT(lines, 0);
}

} // namespace
} // namespace orvalin
