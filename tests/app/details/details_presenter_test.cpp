/*
 * These tests drive TDemoDetailsPresenter's reading handlers directly with hand-built decoded
 * objects instead of a demo file, and check what reaches TDetailsViewModel: the General, Server,
 * Players, Console, Messages and Errors views and the selected row's cells. The fixture holds the
 * model, a presenter reading inline, a Stop flag passed to every handler, and Notes, which
 * collects each change note the model raises. Messages come from Make and stay alive in Owned
 * until the fixture ends. Most tests call ReadStart first, as a reader does before any other
 * handler. HltvTest adds parameters, and GameMessageTest adds a cstrike header and two named
 * players.
 */
#include "app/details/DemoDetailsPresenter.h"

#include "game/CstrikeMessages.h"
#include "game/ValveMessages.h"
#include "messages/plain/EngineMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace orvalin {
namespace {

using ::testing::ElementsAre;

// Drives the presenter's handlers with decoded objects, as the reader would.
class DetailsPresenterTest : public ::testing::Test {
protected:
    TDetailsViewModel Model;
    // Members are built in declaration order, so Model exists before the presenter that is
    // constructed with it; keep Model declared first.
    TDemoDetailsPresenter Presenter{Model, TReadMode::Inline};
    // Passed by reference to every handler; a test can preset it and check that a handler leaves
    // it as it was.
    bool Stop = false;
    std::vector<TViewChangeNote> Notes;
    // The messages handed to the handlers; the frames own them in a real read.
    std::vector<std::unique_ptr<THLDemoServerMessage>> Owned;

    void SetUp() override {
        // Every change the presenter reports is recorded in order, so a test can inspect
        // Notes.back() for the view, kind and row index of the last change.
        Model.OnChange = [this](const TViewChangeNote& note) { Notes.push_back(note); };
    }

    // Size is fixed at "  1KB", which later shows up unchanged in General.Size; hltv presets the
    // row's HLTV cell so a test can see whether a reading overwrites it.
    void SelectRow(const std::string& name = "a.dem", const std::string& hltv = "") {
        TSelectedDemoRow row;
        row.Row.Caption = name;
        row.Row.SubItems[TDemoListRow::Size] = "  1KB";
        row.Row.SubItems[TDemoListRow::Hltv] = hltv;
        row.Row.Path = "/nowhere/" + name;
        Presenter.SetSelectedRow(row);
    }

    // The version text and both protocol numbers are fixed, so the General view always expects
    // "1.1.2.x", "48" and "5". memcpy copies map.size() and gameDir.size() bytes without a bounds
    // check, so both names must fit their arrays.
    void Header(const std::string& gameDir, const std::string& map = "de_dust2") {
        THLDemoHeader header;
        header.VersionText = "1.1.2.x";
        header.DemoProtocol = 5;
        header.NetProtocol = 48;
        std::memcpy(header.MapName.data(), map.data(), map.size());
        std::memcpy(header.GameDir.data(), gameDir.data(), gameDir.size());
        Presenter.Reading().DemoHeader(header, Stop);
    }

    // TrackTime is in seconds; only the entry whose description matches playback feeds
    // General.Duration.
    void Entry(const std::string& description, float trackTime) {
        THLDirectoryEntry entry;
        std::memcpy(entry.Description.data(), description.data(), description.size());
        entry.TrackTime = trackTime;
        Presenter.Reading().DemoDirectoryEntry(entry, Stop);
    }

    // The returned reference stays valid after more Make calls, because Owned holds unique_ptrs: a
    // vector reallocation moves the pointers, not the heap objects they point to.
    template <class T> T& Make(uint8_t id, const std::string& name = "") {
        auto message = std::make_unique<T>();
        message->Id = id;
        message->Name = name;
        T& result = *message;
        Owned.push_back(std::move(message));
        return result;
    }

    void UserInfo(uint8_t slot, uint32_t userId, const std::string& info) {
        // Id 13 with the name "updateuserinfo"; info is a backslash-separated key/value text, as
        // in "\\name\\A\\model\\gign".
        auto& message = Make<THLDemoServerMessage_13>(13, "updateuserinfo");
        message.Slot = slot;
        message.UserId = userId;
        message.UserInfo = info;
        Presenter.Reading().DemoUpdateUserInfo(message, Stop);
    }

    template <class T> T& Game(const std::string& msgName) {
        // Every game message uses id 70 and carries its kind twice, in Name and in MsgName, both
        // set to msgName.
        auto& message = Make<T>(70, msgName);
        message.MsgName = msgName;
        return message;
    }

    // With the default time of 1.0 s, a row's Time column reads "00:00:01".
    void Send(THLGameMessage& message, float time = 1.0f) { Presenter.Reading().DemoGameMessage(message, time, Stop); }

    void Print(const std::string& text) {
        auto& message = Make<THLDemoServerMessage_8>(8, "print");
        message.Text = text;
        Presenter.Reading().DemoServerMessage(message, Stop);
    }

    // A bare id 50 message with no fields; its arrival alone is what turns the Server tab's HLTV
    // value to "Yes".
    void Hltv() { Presenter.Reading().DemoServerMessage(Make<THLDemoServerMessage_50>(50, "hltv"), Stop); }

    void ReadStart() { Presenter.Reading().DemoReadStart(Stop); }
};

TEST_F(DetailsPresenterTest, NameHistoryComparesWithTheWholeCell) {
    ReadStart();
    // Slot 1 and user id 12 stay the same throughout, so all three updates land on one player row.
    UserInfo(1, 12, "\\name\\A\\model\\gign");
    UserInfo(1, 12, "\\name\\B");
    UserInfo(1, 12, "\\model\\urban\\NAME\\B"); // key matched without regard to case
    ASSERT_EQ(Model.Players.size(), 1u);
    EXPECT_EQ(Model.Players[0].Id, "12");
    // Each name value is appended with ", ". The third "B" is still added, because the new name is
    // compared with the whole cell "A, B" and not with its last name.
    EXPECT_EQ(Model.Players[0].Name, "A, B, B");
    // The details list is the latest text only, last pair first.
    EXPECT_THAT(Model.Players[0].Details, ElementsAre("NAME=B", "model=urban"));
    // The emulation keeps every key seen for the player.
    const TPlayer* player = Presenter.ServerEmulation()->GetPlayer(1);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetValue("name"), "B");
    EXPECT_EQ(player->GetValue("model"), "urban");
}

TEST_F(DetailsPresenterTest, PlayerRowsAreKeyedByUserId) {
    ReadStart();
    // 4294967295 is the largest uint32_t and must print as an unsigned number, not as -1.
    UserInfo(1, 4294967295u, "\\name\\Max");
    UserInfo(2, 7, "\\team\\CT"); // no name key: the cell is made empty
    UserInfo(2, 7, "\\name\\Late");
    ASSERT_EQ(Model.Players.size(), 2u);
    EXPECT_EQ(Model.Players[0].Id, "4294967295");
    EXPECT_EQ(Model.Players[0].Name, "Max");
    EXPECT_EQ(Model.Players[1].Id, "7");
    // The first update for user 7 made an empty name cell, so appending "Late" gives ", Late".
    EXPECT_EQ(Model.Players[1].Name, ", Late");
    EXPECT_EQ(Notes.back().View, TDetailsView::Players);
    EXPECT_EQ(Notes.back().Change, TViewChange::Updated);
    // The last change is reported as an update of the existing row at index 1, not as an append.
    EXPECT_EQ(Notes.back().Index, 1u);
}

TEST_F(DetailsPresenterTest, AnEmptyUserInfoIsAFreeSlotNotAPlayer) {
    // The first releases send one for every free slot, with the player's user id.
    UserInfo(0, 0, "\\name\\Player");
    for (uint8_t slot = 1; slot < 8; ++slot)
        UserInfo(slot, 0, "");
    // Seven empty infos for slots 1 to 7 all carry user id 0, yet they neither add rows nor clear
    // Player's name.
    ASSERT_EQ(Model.Players.size(), 1u);
    EXPECT_EQ(Model.Players[0].Name, "Player");
}

TEST_F(DetailsPresenterTest, ServerInfoWithoutGameDirShowsTheHeaders) {
    ReadStart();
    Header("valve", "boot_camp");
    auto& info = Make<THLDemoServerMessage_11>(11, "serverinfo");
    info.Protocol = 35;
    info.MaxPlayers = 8;
    info.MapFileName = "maps/boot_camp.bsp";
    Presenter.Reading().DemoServerInfo(info, Stop);
    // The serverinfo's GameDir is empty, so Game falls back to the header's gamedir "valve".
    EXPECT_EQ(Model.Server.Game, "valve");
    info.GameDir = "tfc";
    // The same message object is sent again with GameDir set, and this time it takes precedence
    // over the header.
    Presenter.Reading().DemoServerInfo(info, Stop);
    EXPECT_EQ(Model.Server.Game, "tfc");
}

TEST_F(DetailsPresenterTest, PlayerWithoutNameKeyHasAnEmptyNameCell) {
    ReadStart();
    // Pairs are listed last first: team=T comes before model=x.
    UserInfo(3, 5, "\\model\\x\\team\\T");
    ASSERT_EQ(Model.Players.size(), 1u);
    EXPECT_EQ(Model.Players[0].Name, "");
    EXPECT_THAT(Model.Players[0].Details, ElementsAre("team=T", "model=x"));
}

TEST_F(DetailsPresenterTest, DetailsListShowsTheFirstValueOfEachKey) {
    ReadStart();
    UserInfo(1, 12, "\\name\\second\\Name\\first");
    // Text changes do not fill the key/value list, and neither do changes to rows without focus;
    // the State change on the next line does, for row 0.
    Presenter.lwSlotsChange(0, TItemChange::Text, /*focused=*/false); // not shown: not focused
    EXPECT_TRUE(Model.PlayerDetails.empty());
    Presenter.lwSlotsChange(0, TItemChange::State, false);
    ASSERT_EQ(Model.PlayerDetails.size(), 2u);
    EXPECT_EQ(Model.PlayerDetails[0].Key, "Name");
    EXPECT_EQ(Model.PlayerDetails[0].Value, "first");
    EXPECT_EQ(Model.PlayerDetails[1].Key, "name");
    // Both rows read "first": the key lookup ignores case, so "name" and "Name" resolve to the
    // same value.
    EXPECT_EQ(Model.PlayerDetails[1].Value, "first");
    // A new reading empties both the player rows and the key/value list.
    ReadStart();
    EXPECT_TRUE(Model.PlayerDetails.empty());
    EXPECT_TRUE(Model.Players.empty());
}

struct THltvCase {
    // The HLTV cell of the selected row before the reading; an empty text means no earlier
    // reading.
    const char* RowCellBefore;
    bool SendsHltv;
    // The Server tab's HLTV value expected after the reading finishes.
    const char* ServerHltv;
    const char* RowCellAfter;
};

class HltvTest : public DetailsPresenterTest, public ::testing::WithParamInterface<THltvCase> {};

TEST_P(HltvTest, ServerTabAndRowCell) {
    // The row is selected before ReadStart, so the finish writes into this row.
    SelectRow("a.dem", GetParam().RowCellBefore);
    ReadStart();
    EXPECT_EQ(Model.Server.Hltv, "");
    Header("cstrike");
    // The header alone settles the Server tab to "No" until an hltv message arrives.
    EXPECT_EQ(Model.Server.Hltv, "No");
    if (GetParam().SendsHltv)
        Hltv();
    Presenter.Reading().DemoReadFinish();
    Presenter.Reading().DemoReadFinish(); // a second finish changes nothing
    EXPECT_EQ(Model.Server.Hltv, GetParam().ServerHltv);
    EXPECT_EQ(Model.SelectedRow->Row.SubItems[TDemoListRow::Hltv], GetParam().RowCellAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, HltvTest,
                         ::testing::Values(THltvCase{"", false, "No", "No"}, THltvCase{"", true, "Yes", "Yes"},
                                           THltvCase{"Yes", false, "No", "Yes"}, // the cell keeps an earlier read
                                           THltvCase{"No", true, "Yes", "Yes"}));

TEST_F(DetailsPresenterTest, FinishWithoutHeaderStillSettlesHltv) {
    SelectRow();
    ReadStart();
    // No header came, so only the finish moves HLTV from empty to "No", in the tab and in the row.
    Presenter.Reading().DemoReadFinish();
    EXPECT_EQ(Model.Server.Hltv, "No");
    EXPECT_EQ(Model.SelectedRow->Row.SubItems[TDemoListRow::Hltv], "No");
}

TEST_F(DetailsPresenterTest, HeaderFillsGeneralAndTheGameCell) {
    SelectRow("Match.dem");
    ReadStart();
    Header("CStrike", "de_nuke");
    EXPECT_EQ(Model.General.Name, "Match.dem");
    EXPECT_EQ(Model.General.Size, "  1KB");
    EXPECT_EQ(Model.General.HalfLifeVersion, "1.1.2.x");
    EXPECT_EQ(Model.General.NetworkVersion, "48");
    EXPECT_EQ(Model.General.DemoVersion, "5");
    EXPECT_EQ(Model.General.Map, "de_nuke");
    // Modification is the gamedir in lower case, while the row's Game cell keeps "CStrike" as
    // written.
    EXPECT_EQ(Model.General.Modification, "cstrike");
    EXPECT_EQ(Model.SelectedRow->Row.SubItems[TDemoListRow::Game], "CStrike");
    // Only "cstrike" written exactly so gets the Counter-Strike kinds.
    EXPECT_THAT(Model.FilterEntries, ElementsAre("All"));
}

TEST_F(DetailsPresenterTest, NameAndSizeAreTheSelectedRowsFromTheReadStartOn) {
    SelectRow("first.dem");
    ReadStart();
    // Known before anything is read: a demo that fails at once still shows them.
    EXPECT_EQ(Model.General.Name, "first.dem");
    EXPECT_EQ(Model.General.Size, "  1KB");
    Header("valve");
    // Deselecting and reading again leaves Name and Size empty, even though a header arrives.
    Presenter.SetSelectedRow(std::nullopt);
    ReadStart();
    Header("valve");
    EXPECT_EQ(Model.General.Name, "");
    EXPECT_EQ(Model.General.Size, "");
}

TEST_F(DetailsPresenterTest, DurationComesFromPlayback) {
    ReadStart();
    // Only a description equal to playback, ignoring case, sets Duration; "LOADING" leaves it
    // empty.
    Entry("LOADING", 10.0f);
    EXPECT_EQ(Model.General.Duration, "");
    Entry("PlayBack", 3725.5f);
    // 3725.5 s loses its fraction: 3725 = 1 h, 2 min, 5 s gives "01:02:05".
    EXPECT_EQ(Model.General.Duration, "01:02:05");
    Entry("playback", 61.0f); // a later entry overwrites
    EXPECT_EQ(Model.General.Duration, "00:01:01");
    ReadStart();
    Header("valve");
    Entry("LOADING", 1.0f);
    // "playbacks" is not an exact match; the empty Duration also shows that the new ReadStart
    // cleared the earlier 61 s.
    Entry("playbacks", 5.0f);
    EXPECT_EQ(Model.General.Duration, "");
}

TEST_F(DetailsPresenterTest, ANewReadingShowsNothingOfThePreviousDemo) {
    SelectRow("good.dem");
    ReadStart();
    Header("cstrike", "de_dust");
    Entry("Playback", 61.0f);
    auto& info = Make<THLDemoServerMessage_11>(11, "serverinfo");
    info.HostName = "Old server";
    info.MaxPlayers = 32;
    info.GameDir = "cstrike";
    info.MapFileName = "maps/de_dust.bsp";
    info.MapCycle = "de_dust\nde_nuke";
    Presenter.Reading().DemoServerInfo(info, Stop);
    Presenter.Reading().DemoReadFinish();
    // Set by hand, to check that the next ReadStart clears the Progress view as well.
    Model.Progress = "100%";
    EXPECT_EQ(Model.Server.Name, "Old server");
    EXPECT_EQ(Model.Server.Maxclients, "32");
    EXPECT_EQ(Model.Server.Game, "cstrike");
    EXPECT_EQ(Model.Server.Map, "maps/de_dust.bsp");
    EXPECT_EQ(Model.Server.Mapcycle, "de_dust\nde_nuke");
    EXPECT_EQ(Model.SelectedRow->Row.SubItems[TDemoListRow::Server], "Old server");

    // The next demo fails before its header.
    SelectRow("broken.dem");
    Notes.clear();
    ReadStart();
    // The error arrives before any header, so every General and Server field has to be cleared by
    // ReadStart itself.
    Presenter.Reading().DemoReadError("Demofile seems too small.", Stop);
    const TGeneralView& g = Model.General;
    EXPECT_EQ(g.Name, "broken.dem");
    for (const std::string* value : {&g.HalfLifeVersion, &g.NetworkVersion, &g.Map, &g.Modification,
                                     &g.DemoVersion, &g.Duration})
        EXPECT_EQ(*value, "");
    const TServerView& s = Model.Server;
    for (const std::string* value : {&s.Name, &s.Maxclients, &s.Game, &s.Map, &s.Hltv, &s.Mapcycle})
        EXPECT_EQ(*value, "");
    EXPECT_EQ(Model.Progress, "");
    // Each cleared view must also announce its reset, or a view showing old data would never
    // repaint.
    for (TDetailsView view : {TDetailsView::General, TDetailsView::Server, TDetailsView::Progress})
        EXPECT_TRUE(std::any_of(Notes.begin(), Notes.end(),
                                [view](const TViewChangeNote& note) { return note.View == view; }));
}

// A recording that reconnects to other maps shows every map, in the order
// played, on General and on Server; a reconnection to the same map adds none.
TEST_F(DetailsPresenterTest, ARecordingThatChangesMapShowsEveryMapInOrder) {
    SelectRow();
    ReadStart();
    Header("cstrike", "de_dust2");
    // The first serverinfo repeats the header's map, and the third repeats the second, so both add
    // nothing; only the last, a return to de_dust2, is appended.
    for (const char* map : {"maps/de_dust2.bsp", "maps/cs_assault.bsp", "maps/cs_assault.bsp", "maps/de_dust2.bsp"}) {
        auto& info = Make<THLDemoServerMessage_11>(11, "serverinfo");
        info.MapFileName = map;
        Presenter.Reading().DemoServerInfo(info, Stop);
    }
    // General shows bare map names, without the "maps/" folder or the ".bsp" extension, while
    // Server keeps the full paths.
    EXPECT_EQ(Model.General.Map, "de_dust2, cs_assault, de_dust2");
    EXPECT_EQ(Model.Server.Map, "maps/de_dust2.bsp, maps/cs_assault.bsp, maps/de_dust2.bsp");
}

TEST_F(DetailsPresenterTest, ReadErrorGoesToErrorsAndTheRow) {
    SelectRow();
    ReadStart();
    // Preset to true, to show that the error handler neither sets nor clears Stop.
    Stop = true;
    Presenter.Reading().DemoReadError("Invalid demo protocol", Stop);
    EXPECT_TRUE(Stop); // left as the reader passed it
    EXPECT_THAT(Model.Errors, ElementsAre("Invalid demo protocol"));
    EXPECT_EQ(Model.SelectedRow->Row.SubItems[TDemoListRow::Server], "ERROR: Invalid demo protocol");
    // Picture 1 is the error picture; a new ReadStart empties Errors again.
    EXPECT_EQ(Model.SelectedRow->Picture, 1);
    ReadStart();
    EXPECT_TRUE(Model.Errors.empty());
}

TEST_F(DetailsPresenterTest, ConsoleLinesOfServerMessages) {
    ReadStart();
    // A printed text becomes one Console entry, with its line break inside it.
    Print("line one\nline two"); // one entry, as appended
    auto& command = Make<THLDemoServerMessage_9>(9, "stufftext");
    command.Text = "fullserverinfo \"x\"\n";
    Presenter.Reading().DemoServerMessage(command, Stop);
    auto& pause = Make<THLDemoServerMessage_24>(24, "setpause");
    // Any nonzero Paused value, 2 here, counts as paused; the default-built message counts as
    // unpaused.
    pause.Paused = 2;
    Presenter.Reading().DemoServerMessage(pause, Stop);
    auto& resume = Make<THLDemoServerMessage_24>(24, "setpause");
    Presenter.Reading().DemoServerMessage(resume, Stop);
    // A time message adds no Console line, so there are four entries and the last append is at
    // index 3.
    Presenter.Reading().DemoServerMessage(Make<THLDemoServerMessage_7>(7, "time"), Stop);
    EXPECT_THAT(Model.Console,
                ElementsAre("line one\nline two", "fullserverinfo \"x\"\n", "Game paused", "Game unpaused"));
    EXPECT_EQ(Notes.back().View, TDetailsView::Console);
    EXPECT_EQ(Notes.back().Change, TViewChange::Appended);
    EXPECT_EQ(Notes.back().Index, 3u);
}

class GameMessageTest : public DetailsPresenterTest {
protected:
    void SetUp() override {
        DetailsPresenterTest::SetUp();
        // Players are referred to by number: number n is slot n - 1, so A in slot 2 is #3 and B in
        // slot 4 is #5.
        ReadStart();
        Header("cstrike");
        UserInfo(2, 100, "\\name\\A");
        UserInfo(4, 101, "\\name\\B");
    }

    cstrike::gmsgDeathMsg& Kill(uint8_t killer, uint8_t victim, const std::string& weapon) {
        auto& death = Game<cstrike::gmsgDeathMsg>("DeathMsg");
        death.Killer = killer;
        death.Victim = victim;
        death.Weapon = weapon;
        return death;
    }
    cstrike::gmsgStatusValue& Status(uint8_t index, int16_t value) {
        auto& status = Game<cstrike::gmsgStatusValue>("StatusValue");
        status.Index = index;
        status.Value = value;
        return status;
    }
    cstrike::gmsgHealth& Health(uint8_t value) {
        auto& health = Game<cstrike::gmsgHealth>("Health");
        health.Health = value;
        return health;
    }
    template <class T> T& Text(const std::string& msgName, const std::string& text) {
        auto& message = Game<T>(msgName);
        message.Text = text;
        return message;
    }
};

TEST_F(GameMessageTest, KillLinesNamePlayersAsTheMatchTabDoes) {
    // 3725.5 s shows as "01:02:05" in the Time column.
    Send(Kill(3, 5, "ak47"), 3725.5f);
    // Killer 0 is shown as "(world)".
    Send(Kill(0, 5, "worldspawn"), 3726.0f);
    Send(Kill(7, 5, "awp"), 3726.0f); // slot 6 holds nobody: the player's number, never the slot's
    ASSERT_EQ(Model.Messages.size(), 3u);
    EXPECT_EQ(Model.Messages[0].Type, "DeathMsg");
    EXPECT_EQ(Model.Messages[0].Message, "A killed B with ak47");
    EXPECT_EQ(Model.Messages[0].Time, "01:02:05");
    EXPECT_EQ(Model.Messages[1].Message, "(world) killed B with worldspawn");
    EXPECT_EQ(Model.Messages[2].Message, "#7 killed B with awp");
    EXPECT_THAT(Model.Console,
                ElementsAre("A killed B with ak47", "(world) killed B with worldspawn", "#7 killed B with awp"));
}

// The lists of a long demo hold hundreds of megabytes: the next demo's
// reading lets go of their memory, not only of their rows.
TEST_F(GameMessageTest, TheNextReadingGivesTheListsMemoryBack) {
    auto& kill = Kill(3, 5, "ak47");
    // The same message object is sent 5000 times to grow Messages, Console and the chat lines well
    // past their starting size.
    for (int i = 0; i < 5000; ++i)
        Send(kill);
    ASSERT_EQ(Model.Messages.size(), 5000u);
    ReadStart();
    // Capacity 0, not just size 0, proves that ReadStart releases the vectors' buffers.
    EXPECT_EQ(Model.Messages.capacity(), 0u);
    EXPECT_EQ(Model.Console.capacity(), 0u);
    EXPECT_EQ(Presenter.ChatLines().capacity(), 0u);
}

TEST_F(GameMessageTest, LineTextsOfTheLiveKinds) {
    auto& score = Game<cstrike::gmsgScoreInfo>("ScoreInfo");
    score.Index = 6;
    score.Frags = -2;
    score.Deaths = 7;
    Send(score);
    auto& team = Game<cstrike::gmsgTeamInfo>("TeamInfo");
    team.Index = 3;
    team.Team = "CT";
    Send(team);
    auto& light = Game<cstrike::gmsgFlashlight>("Flashlight");
    // On is left at its default, which shows as Off; On = 2 on the next message shows as On.
    light.Battery = 88;
    Send(light);
    auto& lightOn = Game<cstrike::gmsgFlashlight>("Flashlight");
    lightOn.On = 2;
    lightOn.Battery = 255;
    Send(lightOn);
    // "%p1" takes StatusValue index 1, sent next as 3, which is player #3, A; the row itself is
    // only added when SayText arrives.
    Send(Text<cstrike::gmsgStatusText>("StatusText", "1 %p1"));
    Send(Status(1, 3));
    Send(Text<cstrike::gmsgSayText>("SayText", "hi all"));
    // TextMsg titles such as "#Game_will_restart_in" are shown as readable sentences, in Messages
    // and on the Console.
    Send(Text<cstrike::gmsgTextMsg>("TextMsg", "#Game_will_restart_in"));
    Send(Text<cstrike::gmsgTextMsg>("TextMsg", "#Not_Enough_Money"));
    Send(Text<cstrike::gmsgHudText>("HudText", "hud"));

    std::vector<std::string> lines;
    for (const TMessageRow& row : Model.Messages)
        lines.push_back(row.Type + ": " + row.Message);
    EXPECT_THAT(lines, ElementsAre("ScoreInfo: #6 Frags: -2 Deaths: 7", "TeamInfo: A Team CT",
                                   "Flashlight: Flashlight: Off | Flashbattery: 88",
                                   "Flashlight: Flashlight: On | Flashbattery: 255", "StatusText: A",
                                   "SayText: hi all", "TextMsg: Game will restart in",
                                   "TextMsg: You do not have enough money for that.", "HudText: hud"));
    // Only the four console kinds reach the Console.
    EXPECT_THAT(Model.Console, ElementsAre("hi all", "Game will restart in", "You do not have enough money for that.", "hud"));
}

// The game sends a status text, then the values it reads: its row waits for
// them, until the next other message, the next frame or the reading's end.
TEST_F(GameMessageTest, AStatusTextsRowShowsTheValuesSentAfterIt) {
    // The leading "1 " and "2 " of each line are dropped and the lines are joined with ", ": %c1=1
    // gives "Friend", %p2=5 gives B, %h gives "Health", %i3=64 gives "64" and %% a literal "%".
    Send(Text<cstrike::gmsgStatusText>("StatusText", "1 %c1: %p2\n2  %h: %i3%%"), 0.5f);
    EXPECT_TRUE(Model.Messages.empty());
    Send(Status(1, 1));
    Send(Status(2, 5));
    Send(Status(3, 64));
    EXPECT_TRUE(Model.Messages.empty());
    Send(Kill(3, 5, "ak47"));
    ASSERT_EQ(Model.Messages.size(), 2u);
    EXPECT_EQ(Model.Messages[0].Type, "StatusText");
    EXPECT_EQ(Model.Messages[0].Message, "Friend: B, Health: 64%");
    // The row keeps the StatusText's own time of 0.5 s, which shows as "00:00:00", and not the
    // time of the later values.
    EXPECT_EQ(Model.Messages[0].Time, "00:00:00");
    EXPECT_EQ(Model.Messages[1].Type, "DeathMsg");

    Send(Text<cstrike::gmsgStatusText>("StatusText", "1 %c1: %p2"));
    Send(Status(1, 2));
    Send(Status(2, 3));
    THLDemoMacro_7 frame;
    // A default frame with no open file does not flush the waiting row; DemoReadFinish does, and
    // %c1=2 gives "Enemy".
    Presenter.Reading().DemoFrame(frame, Stop); // no file: nothing shown yet
    Presenter.Reading().DemoReadFinish();
    ASSERT_EQ(Model.Messages.size(), 3u);
    EXPECT_EQ(Model.Messages[2].Message, "Enemy: A");

    // The list rebuilt for "All" shows the same lines, the waiting one once.
    Send(Text<cstrike::gmsgStatusText>("StatusText", "1 %c1: %p2"));
    // Only value 1 is sent again: %c1=3 gives "Hostage", while %p2 keeps the earlier 3, so the
    // name is A.
    Send(Status(1, 3));
    // Index 0 is "All"; the rebuild adds the still-waiting row once, and a later DeathMsg is
    // appended after it rather than before.
    Presenter.cbGmsgListChange(0);
    std::vector<std::string> status;
    for (const TMessageRow& row : Model.Messages)
        if (row.Type == "StatusText")
            status.push_back(row.Message);
    EXPECT_THAT(status, ElementsAre("Friend: B, Health: 64%", "Enemy: A", "Hostage: A"));
    Send(Kill(3, 5, "ak47"));
    EXPECT_EQ(Model.Messages.back().Type, "DeathMsg");
}

TEST_F(GameMessageTest, AllListRebuiltAfterTheReadShowsEveryRecordedKind) {
    Send(Health(100), 1.0f);
    auto& ammo = Game<cstrike::gmsgAmmoX>("AmmoX");
    ammo.Value1 = 1;
    ammo.Value2 = 30;
    Send(ammo, 2.0f);
    auto& battery = Game<cstrike::gmsgBattery>("Battery");
    battery.Armor = -5;
    Send(battery, 3.0f);
    auto& round = Game<cstrike::gmsgRoundTime>("RoundTime");
    // 65535 prints as-is, with no negative wrap, and AmmoX's row text stays empty.
    round.Seconds = 65535;
    Send(round, 4.0f);
    auto& value = Game<cstrike::gmsgStatusValue>("StatusValue");
    value.Index = 2;
    value.Value = -1;
    Send(value, 5.0f);
    Send(Kill(3, 5, "m4a1"), 6.0f);
    // A name no decoder matched: neither recorded nor listed.
    Send(Game<THLGameMessage>("ReqState"));
    EXPECT_EQ(Model.Messages.size(), 1u);
    EXPECT_EQ(Presenter.ServerEmulation()->GameData.size(), 6u);

    Presenter.cbGmsgListChange(0); // "All"
    std::vector<std::string> lines;
    for (const TMessageRow& row : Model.Messages)
        lines.push_back(row.Type + "|" + row.Message + "|" + row.Time);
    EXPECT_THAT(lines, ElementsAre("Health|100|00:00:01", "AmmoX||00:00:02", "Battery|Armor: -5|00:00:03",
                                   "RoundTime|65535 seconds|00:00:04", "StatusValue|I:2 Value:-1|00:00:05",
                                   "DeathMsg|A killed B with m4a1|00:00:06"));
    // Rebuilding for "All" writes Messages only; the Console keeps just the DeathMsg line that
    // arrived live.
    EXPECT_EQ(Model.Console.size(), 1u); // the rebuild adds nothing to the Console
}

TEST_F(GameMessageTest, FilterDuringReadKeepsAppendingLiveRows) {
    Send(Kill(3, 5, "ak47"));
    Send(Text<cstrike::gmsgSayText>("SayText", "gg"));
    Send(Health(50));
    const auto deathEntry = std::find(Model.FilterEntries.begin(), Model.FilterEntries.end(), "DeathMsg");
    ASSERT_NE(deathEntry, Model.FilterEntries.end());
    // The filter index is found by position in FilterEntries, so the test does not depend on the
    // order of the entries.
    Presenter.cbGmsgListChange(static_cast<size_t>(deathEntry - Model.FilterEntries.begin()));
    ASSERT_EQ(Model.Messages.size(), 1u);
    EXPECT_EQ(Model.Messages[0].Type, "DeathMsg");
    Send(Text<cstrike::gmsgSayText>("SayText", "nice"));
    Send(Health(40));
    ASSERT_EQ(Model.Messages.size(), 2u);
    // With the filter on DeathMsg, a live SayText is still appended, but the Health message is
    // not.
    EXPECT_EQ(Model.Messages[1].Message, "nice");

    auto healthEntry = std::find(Model.FilterEntries.begin(), Model.FilterEntries.end(), "Health");
    Presenter.cbGmsgListChange(static_cast<size_t>(healthEntry - Model.FilterEntries.begin()));
    ASSERT_EQ(Model.Messages.size(), 2u);
    EXPECT_EQ(Model.Messages[0].Message, "50");
    // Choosing Health rebuilds the list from the recorded messages, so both values come back in
    // the order they were sent.
    EXPECT_EQ(Model.Messages[1].Message, "40");
}

TEST(KindFilter, PickingBeforeAnyReadOnlyClearsTheList) {
    TDetailsViewModel model;
    // No read mode is given here; the constructor is called with the model alone.
    TDemoDetailsPresenter presenter(model);
    model.Messages.push_back({"SayText", "x", "00:00:00"});
    presenter.cbGmsgListChange(0);
    EXPECT_TRUE(model.Messages.empty());
    // Before any reading there is no emulation, so picking an entry only empties Messages.
    EXPECT_EQ(presenter.ServerEmulation(), nullptr);
}

TEST_F(DetailsPresenterTest, ValveDemoListsItsTwoKinds) {
    ReadStart();
    Header("valve");
    // The valve header offers two kinds besides "All"; the next ReadStart drops them again.
    EXPECT_THAT(Model.FilterEntries, ElementsAre("All", "HudText", "SayText"));
    auto& say = Make<valve::gmsgSayText>(70, "SayText");
    say.MsgName = "SayText";
    say.Text = "hello";
    Send(say);
    ASSERT_EQ(Model.Messages.size(), 1u);
    EXPECT_EQ(Model.Messages[0].Message, "hello");
    // A valve SayText reaches both the Messages list and the Console.
    EXPECT_THAT(Model.Console, ElementsAre("hello"));
    ReadStart();
    EXPECT_THAT(Model.FilterEntries, ElementsAre("All"));
    EXPECT_TRUE(Model.Messages.empty());
}

} // namespace
} // namespace orvalin
