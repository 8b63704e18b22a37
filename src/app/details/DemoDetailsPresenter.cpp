/*
 * Turns the events of one TDemoReading into changes of the details view model, each followed by a
 * Notify of the view it touched. The constructor makes the presenter the reading's listener and
 * hands the model a pointer to the reading's match facts. Every open (ReadRow, ListView1Change,
 * ReadAgain) goes through OpenFile, which copies the decoding preferences into the reading first.
 * A reading starts by emptying every view, then fills them from header, server info, frames,
 * players and messages, and ends in ReadingFinished. A status text's message row is held in
 * WaitingStatusText until a later message, frame, finish or filter change appends it.
 */
#include "app/details/DemoDetailsPresenter.h"

#include "app/details/FormatDemoTime.h"
#include "app/details/GameMessageLog.h"
#include "app/gametext/GameMessageText.h"
#include "app/reading/ReadProgress.h"
#include "game/MessageDecoding.h"
#include "messages/plain/EngineMessages.h"
#include "platform/text/AsciiText.h"

namespace orvalin {
namespace {

// FrameRead stops the reading once Frames exceeds this, that is at the 1001st frame event.
constexpr uint32_t kPartialReadFrames = 1000;
// Added to the Errors list after a read error whose continues flag is set.
constexpr const char* kInterruptedRecordingText = "No directory: read as an interrupted recording.";

// The temporary takes the old buffer and frees it at the end of the statement.
template <class T> void EmptyWithMemory(std::vector<T>& list) { std::vector<T>().swap(list); }

} // namespace

TDemoDetailsPresenter::TDemoDetailsPresenter(TDetailsViewModel& model, TReadMode mode)
    : Model(model), Read(mode) {
    // Events reach the private overrides through this; Model.Match points into the reading's
    // facts, and the destructor sets it back to nullptr after closing the reading.
    Read.Listener = this;
    Model.Match = &Read.Facts().Match;
}

// The reading goes first: its end stops the file, whose handlers use the views.
TDemoDetailsPresenter::~TDemoDetailsPresenter() {
    Read.Close();
    Model.Match = nullptr;
}

void TDemoDetailsPresenter::SetSelectedRow(std::optional<TSelectedDemoRow> row) {
    Model.SelectedRow = std::move(row);
}

void TDemoDetailsPresenter::ReadRow(const TDemoListRow& row) {
    SetSelectedRow(TSelectedDemoRow{row, 0});
    // Unlike ListView1Change, this opens the file even when it was the one read last.
    OpenFile(row.Path);
}

bool TDemoDetailsPresenter::ListView1Change(const TDemoListRow& row, TItemChange change) {
    // Only a state change of the selected row passes, and a row whose file the reading already
    // holds is not read again.
    if (change != TItemChange::State || !Model.SelectedRow || Model.SelectedRow->Row.Path != row.Path ||
        !TDemoReading::CanOpen(row.Path) || Read.FileName() == row.Path)
        return false;
    OpenFile(row.Path);
    return true;
}

bool TDemoDetailsPresenter::ReadAgain() {
    // Its events write into the selected row: only when that row is its file.
    const std::string path = Read.FileName();
    if (!TDemoReading::CanOpen(path) || (Model.SelectedRow && Model.SelectedRow->Row.Path != path))
        return false;
    OpenFile(path);
    return true;
}

void TDemoDetailsPresenter::OpenFile(const std::string& path) {
    // The waiting index points into the previous reading's records, so it is dropped before a new
    // one opens.
    WaitingStatusText.reset();
    // Copied at each open, so a changed preference takes effect only with the next file.
    Read.Decoding = Decoding;
    Read.KeepReplay = KeepReplay;
    Read.Open(path);
}

void TDemoDetailsPresenter::StopReading() { Read.StopReading(); }

void TDemoDetailsPresenter::Forget() {
    Read.Close();
    Model.SelectedRow.reset();
    EmptyViews();
}

void TDemoDetailsPresenter::AppendConsole(std::string line) {
    Model.Console.push_back(std::move(line));
    // The index passed is that of the line just appended.
    Model.Notify(TDetailsView::Console, TViewChange::Appended, Model.Console.size() - 1);
}

void TDemoDetailsPresenter::AppendError(std::string line) {
    Model.Errors.push_back(std::move(line));
    Model.Notify(TDetailsView::Errors, TViewChange::Appended, Model.Errors.size() - 1);
}

void TDemoDetailsPresenter::SetRowCell(TDemoListRow::Cell cell, const std::string& text) {
    // Callers check SelectedRow before calling this.
    Model.SelectedRow->Row.SubItems[cell] = text;
    Model.Notify(TDetailsView::SelectedRow, TViewChange::Updated);
}

void TDemoDetailsPresenter::ReadingStarted() {
    // Reset per reading, so each reading reports its completion and its failure once.
    CompleteReported = false;
    EarlyEndShown = false;
    EmptyViews();
}

void TDemoDetailsPresenter::EmptyViews() {
    // Emptied with their memory (clear() keeps it): a long demo's lists hold
    // hundreds of megabytes.
    WaitingStatusText.reset();
    EmptyWithMemory(Model.Errors);
    EmptyWithMemory(Model.Console);
    EmptyWithMemory(Model.Messages);
    MessageClock.Reset();
    EmptyWithMemory(Model.Players);
    EmptyWithMemory(Model.PlayerDetails);
    // Nothing of the previous demo may stay: what this reading does not
    // fill shows empty. Name and size are the row's, known before reading.
    Model.General = {};
    if (Model.SelectedRow) {
        Model.General.Name = Model.SelectedRow->Row.Caption;
        Model.General.Size = Model.SelectedRow->Row.SubItems[TDemoListRow::Size];
    }
    Model.Server = {};
    Model.Progress.clear();
    // Only "All" until HeaderRead replaces the entries with those of the demo's game.
    Model.FilterEntries = {"All"};
    Model.FilterIndex = 0;
    // Each emptied view is notified once, with no change kind and no index.
    for (TDetailsView view : {TDetailsView::Errors, TDetailsView::Console, TDetailsView::Messages,
                              TDetailsView::Players, TDetailsView::PlayerDetails, TDetailsView::General,
                              TDetailsView::Server, TDetailsView::Filter, TDetailsView::Progress,
                              TDetailsView::Match})
        Model.Notify(view);
}

void TDemoDetailsPresenter::ReadingFinished(bool matchChanged) {
    // No message or frame follows the finish, so a status text still waiting is appended now.
    ShowWaitingStatusText();
    ShowEarlyEnd();
    if (matchChanged)
        Model.Notify(TDetailsView::Match);
    // Anything but "Yes" ends as "No"; the view is notified only when its text changes, and the
    // row cell is written only while empty.
    if (Model.Server.Hltv != "Yes") {
        if (Model.Server.Hltv != "No") {
            Model.Server.Hltv = "No";
            Model.Notify(TDetailsView::Server);
        }
        if (Model.SelectedRow && Model.SelectedRow->Row.SubItems[TDemoListRow::Hltv].empty())
            SetRowCell(TDemoListRow::Hltv, "No");
    }
    // Completed comes from the reading's facts; CompleteReported keeps OnReadingComplete to one
    // call per reading.
    if (Read.Facts().Completed && !CompleteReported) {
        CompleteReported = true;
        if (OnReadingComplete)
            OnReadingComplete();
    }
    if (OnReadingEnded)
        OnReadingEnded();
}

void TDemoDetailsPresenter::ReadError(const std::string& text, bool continues) {
    AppendError(text);
    if (Model.SelectedRow) {
        Model.SelectedRow->Picture = 1;
        SetRowCell(TDemoListRow::Server, "ERROR: " + text);
    }
    // The reading goes on after this error, and the extra line says how it is read.
    if (continues)
        AppendError(kInterruptedRecordingText);
}

// A reading that ended on a failure says so where a user looks: the Errors
// tab, the row and the status bar. A stopped reading is no failure.
void TDemoDetailsPresenter::ShowEarlyEnd() {
    const TReadingFacts& facts = Read.Facts();
    const THLDemoFile* file = Read.File();
    if (!file || facts.FailureText.empty() || EarlyEndShown)
        return;
    EarlyEndShown = true;
    const std::string line = EarlyEndText(facts.FailureOffset, facts.FailureText);
    AppendError(line);
    if (Model.SelectedRow) {
        Model.SelectedRow->Picture = 1;
        SetRowCell(TDemoListRow::Server, line);
    }
    // A position of 500 in a file of 1000 bytes gives "50% (ended early)".
    Model.Progress = FormatReadProgress(file->Position.load(), file->FileSize) + " (ended early)";
    Model.Notify(TDetailsView::Progress);
}

void TDemoDetailsPresenter::FrameRead(const THLDemoMacro& /*frame*/, bool& stop) {
    const THLDemoFile* file = Read.File();
    ShowWaitingStatusText();
    // Without a directory the duration is the time of the last frame read.
    if (Read.Facts().Interrupted) {
        std::string duration = DurationText(Read.Facts());
        // General is notified only when the duration text changes.
        if (duration != Model.General.Duration) {
            Model.General.Duration = std::move(duration);
            Model.Notify(TDetailsView::General);
        }
    }
    const TReadProgressText progress(file->Position.load(), file->FileSize);
    // A frame changes the percent rarely; repaint only when it does.
    if (progress.View() != Model.Progress) {
        Model.Progress = progress.View();
        Model.Notify(TDetailsView::Progress);
    }
    // Setting stop asks the reading to end after this frame.
    if (NotCompleteDemoRead && Read.Facts().Frames > kPartialReadFrames)
        stop = true;
}

void TDemoDetailsPresenter::HeaderRead() {
    const THeaderFacts& header = *Read.Facts().Header;
    TGeneralView& general = Model.General;
    if (Model.SelectedRow) {
        general.Name = Model.SelectedRow->Row.Caption;
        general.Size = Model.SelectedRow->Row.SubItems[TDemoListRow::Size];
    }
    general.HalfLifeVersion = header.HalfLifeVersion;
    general.NetworkVersion = std::to_string(header.NetworkProtocol);
    general.Map = header.Map;
    // The view shows the game directory in lower case, while the row's Game cell gets it as the
    // header has it.
    general.Modification = AsciiLower(header.GameDir);
    general.DemoVersion = std::to_string(header.DemoProtocol);
    Model.Notify(TDetailsView::General);

    if (Model.SelectedRow)
        SetRowCell(TDemoListRow::Game, header.GameDir);

    // A message with id 50 may later turn this into "Yes"; a row cell that already holds a value
    // keeps it.
    Model.Server.Hltv = "No";
    Model.Notify(TDetailsView::Server);
    if (Model.SelectedRow && Model.SelectedRow->Row.SubItems[TDemoListRow::Hltv].empty())
        SetRowCell(TDemoListRow::Hltv, "No");

    // The filter goes back to its first entry for the new list.
    Model.FilterEntries = KindFilterEntries(header.GameDir);
    Model.FilterIndex = 0;
    Model.Notify(TDetailsView::Filter);
}

void TDemoDetailsPresenter::PlaybackTimeRead() {
    Model.General.Duration = DurationText(Read.Facts());
    Model.Notify(TDetailsView::General);
}

void TDemoDetailsPresenter::ServerInfoRead() {
    const TReadingFacts& facts = Read.Facts();
    // The last entry is the server info just read.
    const TServerInfoFacts& info = facts.ServerInfos.back();
    TServerView& server = Model.Server;
    server.Name = info.HostName;
    server.Maxclients = std::to_string(info.MaxPlayers);
    server.Game = ServerGameDir(facts);
    // A recording that changes map shows every map, in the order played.
    server.Map = MapFilesPlayed(facts);
    // The map is replaced by the list of maps played only once the header has given one.
    if (!Model.General.Map.empty()) {
        if (std::string maps = MapsPlayed(facts); maps != Model.General.Map) {
            Model.General.Map = std::move(maps);
            Model.Notify(TDetailsView::General);
        }
    }
    server.Mapcycle = info.MapCycle;
    Model.Notify(TDetailsView::Server);
    if (Model.SelectedRow)
        SetRowCell(TDemoListRow::Server, info.HostName);
}

void TDemoDetailsPresenter::ServerMessageRead(const THLDemoServerMessage& Message) {
    // Ids 8 and 9 put their text in the console and 24 a pause line; a message whose cast fails
    // adds nothing.
    switch (Message.Id) {
    case 8:
        if (auto* print = dynamic_cast<const THLDemoServerMessage_8*>(&Message))
            AppendConsole(ConsoleText(print->Text));
        break;
    case 9:
        if (auto* command = dynamic_cast<const THLDemoServerMessage_9*>(&Message))
            AppendConsole(ConsoleText(command->Text));
        break;
    case 24:
        if (auto* pause = dynamic_cast<const THLDemoServerMessage_24*>(&Message))
            AppendConsole(pause->Paused != 0 ? "Game paused" : "Game unpaused");
        break;
    case 50:
        // Overrides the header's "No" in both the view and the row.
        Model.Server.Hltv = "Yes";
        Model.Notify(TDetailsView::Server);
        if (Model.SelectedRow)
            SetRowCell(TDemoListRow::Hltv, "Yes");
        break;
    default:
        break;
    }
}

void TDemoDetailsPresenter::PlayerChanged(size_t index, bool appended) {
    const TPlayerFacts& player = Read.Facts().Players[index];
    // An appended player gets an empty row at the end, so index is then the last position of
    // Players.
    if (appended)
        Model.Players.emplace_back();
    TPlayerRow& row = Model.Players[index];
    row.Id = std::to_string(player.UserId);
    row.Name = NameHistory(player.Names);
    row.Details.clear();
    for (const auto& [key, value] : player.Settings)
        row.Details.push_back(key + "=" + value);
    Model.Notify(TDetailsView::Players, appended ? TViewChange::Appended : TViewChange::Updated, index);
}

void TDemoDetailsPresenter::MatchChanged() { Model.Notify(TDetailsView::Match); }

void TDemoDetailsPresenter::lwSlotsChange(size_t row, TItemChange change, bool focused) {
    // Only a state change, or any change of the focused row, rebuilds the details.
    if (change != TItemChange::State && !focused)
        return;
    Model.PlayerDetails.clear();
    // A key the text holds twice shows the value of its first pair each time.
    if (row < Read.Facts().Players.size()) {
        const auto& settings = Read.Facts().Players[row].Settings;
        for (const auto& [key, value] : settings)
            Model.PlayerDetails.push_back(TPlayerDetailRow{key, SettingValue(settings, key)});
    }
    Model.Notify(TDetailsView::PlayerDetails);
}

void TDemoDetailsPresenter::GameMessageComing(const THLGameMessage& message) {
    // StatusValue messages carry the values a waiting status text shows, so they leave it waiting;
    // any other message appends it.
    if (message.MsgName != "StatusValue")
        ShowWaitingStatusText();
}

void TDemoDetailsPresenter::GameMessageRecorded(const THLGameMessage& message, float time) {
    if (!HasLiveRow(message.MsgName))
        return;
    const THLServerEmulation& server = *Read.Server();
    if (message.MsgName == "StatusText") {
        // The StatusText message was recorded just before this event, so its record is the last in
        // GameData.
        WaitingStatusText = server.GameData.size() - 1;
        return;
    }
    AppendMessageRow(MakeMessageRow(message, time, server), message.MsgName, time);
}

void TDemoDetailsPresenter::AppendMessageRow(TMessageRow row, const std::string& msgName, float time) {
    if (GoesToConsole(msgName))
        AppendConsole(row.Message);
    // When the message clock restarts, a separator row goes in before the message row.
    if (MessageClock.StartsAgain(time)) {
        Model.Messages.push_back(ClockRestartRow());
        Model.Notify(TDetailsView::Messages, TViewChange::Appended, Model.Messages.size() - 1);
    }
    Model.Messages.push_back(std::move(row));
    Model.Notify(TDetailsView::Messages, TViewChange::Appended, Model.Messages.size() - 1);
}

// Once the values after a status text have come (the next other message, the
// next frame or the reading's end), its row shows what it points at.
void TDemoDetailsPresenter::ShowWaitingStatusText() {
    const THLServerEmulation* server = Read.Server();
    if (!WaitingStatusText || !server)
        return;
    const size_t record = *WaitingStatusText;
    // Reset before appending, so the row is appended at most once.
    WaitingStatusText.reset();
    // The index is checked against the current GameData, and a record without a Message appends
    // nothing.
    if (record < server->GameData.size() && server->GameData[record].Message)
        AppendMessageRow(MakeRecordedMessageRow(*server, record), server->GameData[record].Message->MsgName,
                         server->GameData[record].Time);
}

void TDemoDetailsPresenter::cbGmsgListChange(size_t entry) {
    // An out-of-range entry keeps the current filter, and picking the same entry still rebuilds
    // the list.
    if (entry < Model.FilterEntries.size() && entry != Model.FilterIndex) {
        Model.FilterIndex = entry;
        Model.Notify(TDetailsView::Filter);
    }
    // The rebuilt list holds a waiting status text: its row is not appended later.
    ShowWaitingStatusText();
    // The list is replaced as a whole and notified without an index; without a server emulation it
    // stays empty.
    Model.Messages.clear();
    if (Read.Server() && Model.FilterIndex < Model.FilterEntries.size())
        Model.Messages = FilteredMessageRows(*Read.Server(), Model.FilterEntries[Model.FilterIndex]);
    Model.Notify(TDetailsView::Messages);
}

} // namespace orvalin
