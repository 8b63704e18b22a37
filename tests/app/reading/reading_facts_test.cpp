// The facts of a reading against the window's views of the same reading: the
// library's summary is made from the facts, the views by the presenter; on
// every real recording, and on made-up event sequences where the order of a
// read error and a serverinfo decides the Server cell, they must agree.

#include "SharedDemos.h"
#include "app/details/DemoDetailsPresenter.h"
#include "app/folder/DemoList.h"
#include "app/reading/DemoSummary.h"
#include "messages/plain/EngineMessages.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvalin {
namespace {

// What the views show of the summary's values, after the window's reading.
void ExpectSummaryAsShown(const TDetailsViewModel& model, const TDemoSummary& summary) {
    // Only the Hltv, Game and Server cells are compared; the view's row is the one the presenter
    // filled in while reading, so each cell must hold the summary's text exactly.
    for (int cell : {TDemoListRow::Hltv, TDemoListRow::Game, TDemoListRow::Server})
        EXPECT_EQ(summary.Cells[cell], model.SelectedRow->Row.SubItems[cell]) << "cell " << cell;
    EXPECT_EQ(summary.HalfLifeVersion, model.General.HalfLifeVersion);
    EXPECT_EQ(summary.NetworkVersion, model.General.NetworkVersion);
    EXPECT_EQ(summary.DemoVersion, model.General.DemoVersion);
    EXPECT_EQ(summary.Map, model.General.Map);
    EXPECT_EQ(summary.Modification, model.General.Modification);
    EXPECT_EQ(summary.Duration, model.General.Duration);
    EXPECT_EQ(summary.ServerName, model.Server.Name);
    EXPECT_EQ(summary.MaxClients, model.Server.Maxclients);
    EXPECT_EQ(summary.ServerGame, model.Server.Game);
    EXPECT_EQ(summary.ServerMap, model.Server.Map);
    EXPECT_EQ(summary.Hltv, model.Server.Hltv);
    // The summary keeps a single error text, matched against the first error the views list, or
    // the empty string when they list none.
    EXPECT_EQ(summary.Error, model.Errors.empty() ? std::string() : model.Errors.front());
    ASSERT_EQ(summary.Players.size(), model.Players.size());
    for (size_t i = 0; i < model.Players.size(); ++i) {
        EXPECT_EQ(std::to_string(summary.Players[i].UserId), model.Players[i].Id);
        // A view player with no name compares as the empty string, and the view shows the id as
        // the text of the summary's number.
        EXPECT_EQ(summary.Players[i].Names, model.Players[i].Name.value_or(""));
    }
}

TEST(ReadingFacts, EveryRealRecordingSummarizesAsTheViewsShowIt) {
    const std::vector<std::string> files = test::SharedDemoFiles();
    if (files.empty())
        GTEST_SKIP() << "no shared recordings";
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        TDetailsViewModel model;
        // Both readings use Full decoding, the presenter through Decoding and the summary through
        // its argument, so the two are compared under the same mode.
        TDemoDetailsPresenter presenter(model, TReadMode::Inline);
        presenter.Decoding = TDecodingMode::Full;
        presenter.ReadRow(DemoRowOfFile(path));
        const TDemoSummary summary = ReadDemoSummary(path, TDecodingMode::Full);
        ExpectSummaryAsShown(model, summary);
        EXPECT_EQ(summary.Chat.size(), presenter.ChatLines().size());
        // Kills are compared between the presenter's own facts and the match the views show.
        EXPECT_EQ(presenter.Reading().Facts().Match.Kills.size(), model.Match->Kills.size());
    }
}

// Events handed to the reading by hand, as the demo file raises them.
class ReadingEventsTest : public ::testing::Test {
protected:
    // Model must be declared before Presenter, which is built from it and would otherwise receive
    // an object not yet constructed.
    TDetailsViewModel Model;
    TDemoDetailsPresenter Presenter{Model, TReadMode::Inline};
    bool Stop = false;
    // Holds every message passed to the reading until the fixture is destroyed, instead of freeing
    // it when the helper returns.
    std::vector<std::unique_ptr<THLDemoServerMessage>> Owned;

    // Gives the presenter a selected row before the reading starts, so the Server cell can be
    // compared with the row's SubItems; calling it again restarts the reading on the same
    // presenter and model.
    void SetUp() override {
        TSelectedDemoRow row;
        row.Row.Caption = "a.dem";
        row.Row.Path = "/nowhere/a.dem";
        Presenter.SetSelectedRow(row);
        Presenter.Reading().DemoReadStart(Stop);
    }
    void ServerInfo(const std::string& host, const std::string& mapFile) {
        auto message = std::make_unique<THLDemoServerMessage_11>();
        message->Id = 11;
        message->HostName = host;
        message->MapFileName = mapFile;
        message->MaxPlayers = 32;
        Presenter.Reading().DemoServerInfo(*message, Stop);
        Owned.push_back(std::move(message));
    }
    void UserInfo(uint32_t userId, const std::string& text) {
        auto message = std::make_unique<THLDemoServerMessage_13>();
        message->Id = 13;
        message->Slot = 1;
        message->UserId = userId;
        message->UserInfo = text;
        Presenter.Reading().DemoUpdateUserInfo(*message, Stop);
        Owned.push_back(std::move(message));
    }
    void Error(const std::string& text) { Presenter.Reading().DemoReadError(text, Stop); }
    void Finish() { Presenter.Reading().DemoReadFinish(); }
};

TEST_F(ReadingEventsTest, TheServerCellIsTheLatestOfAnErrorAndTheServersName) {
    struct TCase {
        const char* Steps; // e: a read error, s: a serverinfo
        const char* Cell;
    };
    // In "es" the serverinfo comes last and its host name wins; in "se" the error comes last and
    // the cell shows it prefixed with ERROR; with no events the cell stays empty, and two errors
    // give the same text as one.
    for (const TCase& c : {TCase{"es", "Alpha"}, TCase{"se", "ERROR: bad"}, TCase{"ses", "Alpha"},
                           TCase{"", ""}, TCase{"ee", "ERROR: bad"}}) {
        SCOPED_TRACE(c.Steps);
        // SetUp runs again for each case, since the fixture runs it only once before the test
        // body.
        SetUp();
        for (const char* step = c.Steps; *step; ++step)
            *step == 'e' ? Error("bad") : ServerInfo("Alpha", "maps/de_dust2.bsp");
        Finish();
        const TDemoSummary summary = SummarizeReading(Presenter.Reading());
        EXPECT_EQ(summary.Cells[TDemoListRow::Server], c.Cell);
        EXPECT_EQ(summary.Cells[TDemoListRow::Server], Model.SelectedRow->Row.SubItems[TDemoListRow::Server]);
    }
}

TEST_F(ReadingEventsTest, PlayersAreTypedFactsKeyedByUserId) {
    UserInfo(7, "\\name\\Alpha\\*sid\\76561198000000001\\model\\gign");
    // The second text for user id 7 adds Beta to the same player rather than making a second one.
    UserInfo(7, "\\name\\Beta\\*SID\\76561198000000001");
    UserInfo(9, ""); // a free slot: no player
    UserInfo(8, "\\model\\sas"); // a text without a name still makes a player
    const std::vector<TPlayerFacts>& players = Presenter.Reading().Facts().Players;
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].UserId, 7u);
    EXPECT_EQ(players[0].Names, (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(players[0].SteamId, "76561198000000001");
    EXPECT_EQ(players[1].Names, std::vector<std::string>{""});
    // As checked here, a name repeated after a change stays in the history, while a name that
    // never changed shows once.
    EXPECT_EQ(NameHistory({"A", "B", "B"}), "A, B, B");
    EXPECT_EQ(NameHistory({"A", "A"}), "A");
    ASSERT_EQ(Model.Players.size(), 2u);
    // The view shows the player's name history joined as NameHistory joins it.
    EXPECT_EQ(Model.Players[0].Name, "Alpha, Beta");
}

} // namespace
} // namespace orvalin
