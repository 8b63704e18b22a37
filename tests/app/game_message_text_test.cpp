// The line text of game messages: codes of the game's texts written out,
// printf-style places filled, colour codes taken out of the text into the
// colour of its pieces; and on the real recordings no line shows a code, a
// bare place or a control byte.
#include "app/DemoDetailsPresenter.h"
#include "app/GameMessageText.h"
#include "app/Settings.h"
#include "game/CstrikeMessages.h"

#include "SharedDemos.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orvalin {
namespace {

// Label names the test instance. Sender decides whether a chat line keeps the sender's name, as
// the chat and chat_without_sender cases show.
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
    // Only the joined text is checked here, in the usual colour; the coloured pieces are tested
    // further down.
    EXPECT_EQ(FormatGameText(c.Format, c.Params, TTextColour::Usual, c.Sender).Text(), c.Expected);
}

constexpr TSenderName kShown = TSenderName::Shown;
constexpr TSenderName kLeftOut = TSenderName::LeftOut;

// A code whose text has no places is written out. A code with places but no params stays as the
// bare code, and an unknown code is followed by its params. A param that is itself a code is
// written out too. Printf places, numbered ones included, take the param text with width and
// precision ignored, and %% gives one percent sign. Missing params become empty, but a format with
// no params at all keeps its % signs. Colour bytes are dropped, a tab becomes a space, and a
// trailing break goes.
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
        TTextCase{"code_its_texts_do_not_fill", "#Game_join_ct", {}, kShown, "#Game_join_ct"},
        TTextCase{"unknown_code", "#Mod_Says", {"Alpha", "x"}, kShown, "#Mod_Says Alpha x"},
        TTextCase{"plugin_format", "%s", {"Time Left: 18:15 min.\n"}, kShown, "Time Left: 18:15 min."},
        TTextCase{"numbered_places", "%s2 before %s1", {"a", "b"}, kShown, "b before a"},
        TTextCase{"printf_places", "%d kills, %5.1f%%", {"3", "99.5"}, kShown, "3 kills, 99.5%"},
        TTextCase{"missing_text", "%s and %s", {"one"}, kShown, "one and "},
        TTextCase{"typed_by_a_player", "100%s sure", {}, kShown, "100%s sure"},
        TTextCase{"colour_codes_and_breaks", "\x04[AMXX]\x01 hello\tthere\x03\x05\n", {"x"}, kShown,
                  "[AMXX] hello there"}),
    [](const auto& info) { return std::string(info.param.Label); });

// Each colour byte colours the text after it up to the next one: \x04 gives green, \x01 the usual
// colour, and \x03 the colour passed in, here the counter-terrorist one.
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

// TeamColour takes the latest TeamInfo for a player number. Player 1 went from UNASSIGNED to
// TERRORIST and counts as a terrorist. A team name outside the known ones, or a player with no
// TeamInfo, gets the usual colour.
TEST(GameTextColours, TheTeamIsThatOfThePlayersLastTeamInfo) {
    THLServerEmulation server;
    std::vector<std::unique_ptr<cstrike::gmsgTeamInfo>> teams;
    auto team = [&](uint8_t index, const char* name) {
        teams.push_back(std::make_unique<cstrike::gmsgTeamInfo>());
        teams.back()->MsgName = "TeamInfo";
        teams.back()->Index = index;
        teams.back()->Team = name;
        // AddGameData is given a raw pointer, and the unique_ptrs in teams hold each message while
        // the test reads the server.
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
    // The line's colour comes from the SayText's Index looked up through the TeamInfo log: player
    // 1 is a terrorist here.
    EXPECT_EQ(FormatGameMessageLine(said, server).Pieces,
              (std::vector<TTextPiece>{{"Alpha", TTextColour::Terrorist}, {" : hi", TTextColour::Usual}}));
}

// What a player never saw: a code of the game's texts, a place of a format,
// a control byte.
std::string Unseen(const std::string& line) {
    // Returns an empty string for a clean line, otherwise the kind of thing it found.
    if (line.find("#Cstrike_") != std::string::npos)
        return "a code";
    // A %s counts as a bare place only when it ends the line or is followed by a space, so text
    // such as "%sx" passes.
    for (size_t at = line.find("%s"); at != std::string::npos; at = line.find("%s", at + 1))
        if (at + 2 >= line.size() || line[at + 2] == ' ')
            return "a place";
    // Every byte below 0x20 fails, tab and line break included.
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20)
            return "a control byte";
    return {};
}

// Each cstrike recording is checked in three views: the Messages rows as the reading appended
// them, the rows rebuilt for the first filter entry, and every line of the console.
TEST(GameTextOnRealRecordings, NoLineOfTheMessagesOrConsoleShowsWhatPlayersNeverSaw) {
    // Read as a new settings store reads them.
    const TOrvalinSettings defaults;
    int lines = 0;
    for (const std::string& path : test::SharedDemoFiles()) {
        // Recordings of other games are passed over.
        if (path.find("cstrike-") == std::string::npos)
            continue;
        SCOPED_TRACE(path);
        TDetailsViewModel model;
        TDemoDetailsPresenter presenter(model, TReadMode::Inline);
        // The mode follows the default held by a freshly built settings object.
        presenter.Decoding = defaults.FullDecoding ? TDecodingMode::Full : TDecodingMode::Plain;
        TDemoListRow row;
        row.Path = path;
        presenter.SetSelectedRow(TSelectedDemoRow{row, 0});
        presenter.ListView1Change(row, TItemChange::State);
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
            // Splits the entry on '\n'. For "a\nb\n" it checks "a" and then "b", and stops once
            // from reaches the size. For "a\nb", end becomes npos, substr takes "b" to the end,
            // and the break ends the loop.
            for (size_t end = console.find('\n'); from < console.size();
                 from = end + 1, end = console.find('\n', from)) {
                const std::string line = console.substr(from, end == std::string::npos ? end : end - from);
                EXPECT_EQ(Unseen(line), "") << line;
                if (end == std::string::npos)
                    break;
            }
        }
    }
    // With no cstrike recording present nothing was checked, so the test reports a skip instead of
    // a pass.
    if (lines == 0)
        GTEST_SKIP() << "the real recordings are not here";
}

} // namespace
} // namespace orvalin
