#include "app/details/DemoDetailsPresenter.h"

#include "platform/text/AsciiText.h"
#include "app/details/FormatDemoTime.h"
#include "app/details/GameMessageLog.h"
#include "app/gametext/GameMessageText.h"
#include "app/details/MessageClock.h"
#include "app/reading/ReadProgress.h"
#include "app/details/UserInfoLines.h"
#include "demo/DemoReader.h"
#include "game/MessageDecoding.h"
#include "game/UserInfo.h"
#include "messages/plain/EngineMessages.h"

#include <filesystem>
#include <typeinfo>

namespace orvalin {
namespace {

constexpr uint32_t kPartialReadFrames = 1000;
constexpr const char* kInterruptedRecordingText = "No directory: read as an interrupted recording.";

bool FileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Between the maps of a recording that changes map, in the order played.
constexpr char kMapSeparator[] = ", ";

std::string LastInList(const std::string& list) {
    const size_t last = list.rfind(kMapSeparator);
    return last == std::string::npos ? list : list.substr(last + sizeof(kMapSeparator) - 1);
}

// "maps/de_dust2.bsp" -> "de_dust2".
std::string MapOfFile(const std::string& mapFile) {
    const size_t slash = mapFile.find_last_of("/\\");
    std::string map = slash == std::string::npos ? mapFile : mapFile.substr(slash + 1);
    if (AsciiLower(map).ends_with(".bsp"))
        map.resize(map.size() - 4);
    return map;
}

} // namespace

std::string EarlyEndText(int64_t offset, const std::string& failure) {
    return "Reading ended early at offset " + std::to_string(offset) + ": " + failure;
}

TDemoDetailsPresenter::TDemoDetailsPresenter(TDetailsViewModel& model, TReadMode mode)
    : Model(model), Mode(mode) {}

// The file goes first: its destruction stops the read, whose handlers use the rest.
TDemoDetailsPresenter::~TDemoDetailsPresenter() { File.reset(); }

void TDemoDetailsPresenter::SetSelectedRow(std::optional<TSelectedDemoRow> row) {
    Model.SelectedRow = std::move(row);
}

bool TDemoDetailsPresenter::ListView1Change(const TDemoListRow& row, TItemChange change) {
    if (change != TItemChange::State || !Model.SelectedRow || Model.SelectedRow->Row.Path != row.Path ||
        !FileExists(row.Path))
        return false;
    if (!File) {
        File = std::make_unique<THLDemoFile>(Mode);
        InstallMessageDecoding(*File, Decoding);
        InstalledDecoding = Decoding;
        AttachHandlers(*File);
    }
    if (File->FileName == row.Path)
        return false;
    OpenFile(row.Path);
    return true;
}

bool TDemoDetailsPresenter::ReadAgain() {
    // Its events write into the selected row: only when that row is its file.
    if (!File || !FileExists(File->FileName) || (Model.SelectedRow && Model.SelectedRow->Row.Path != File->FileName))
        return false;
    OpenFile(File->FileName);
    return true;
}

void TDemoDetailsPresenter::OpenFile(const std::string& path) {
    if (InstalledDecoding != Decoding) {
        // A running reading calls the block reader: change it only once it has ended.
        File->StopReading();
        if (!File->Reading()) {
            InstallMessageDecoding(*File, Decoding);
            InstalledDecoding = Decoding;
        }
    }
    // The recorded messages point into the frames of the previous read, which
    // Open releases; forget them before, not only at the next read start.
    Server.reset();
    WaitingStatusText.reset();
    File->Open(path);
}

void TDemoDetailsPresenter::AttachHandlers(THLDemoFile& file) {
    file.OnReadStart = [this](bool& stop) { DemoReadStart(stop); };
    file.OnReadFinish = [this] { DemoReadFinish(); };
    file.OnReadError = [this](const std::string& text, bool& stop) { DemoReadError(text, stop); };
    file.OnFrame = [this](THLDemoMacro& frame, bool& stop) { DemoFrame(frame, stop); };
    file.OnHeader = [this](THLDemoHeader& header, bool& stop) { DemoHeader(header, stop); };
    file.OnDirectoryEntry = [this](THLDirectoryEntry& entry, bool& stop) { DemoDirectoryEntry(entry, stop); };
    file.OnServerInfo = [this](THLDemoServerMessage& m, bool& stop) { DemoServerInfo(m, stop); };
    file.OnServerMessage = [this](THLDemoServerMessage& m, bool& stop) { DemoServerMessage(m, stop); };
    file.OnUpdateUserInfo = [this](THLDemoServerMessage& m, bool& stop) { DemoUpdateUserInfo(m, stop); };
    file.OnGameMessage = [this](THLDemoServerMessage& m, float time, bool& stop) {
        DemoGameMessage(m, time, stop);
    };
}

void TDemoDetailsPresenter::StopReading() {
    if (File)
        File->StopReading();
}

void TDemoDetailsPresenter::AppendConsole(std::string line) {
    Model.Console.push_back(std::move(line));
    Model.Notify(TDetailsView::Console, TViewChange::Appended, Model.Console.size() - 1);
}

void TDemoDetailsPresenter::SetRowCell(TDemoListRow::Cell cell, const std::string& text) {
    Model.SelectedRow->Row.SubItems[cell] = text;
    Model.Notify(TDetailsView::SelectedRow, TViewChange::Updated);
}

namespace {

template <class T> void EmptyWithMemory(std::vector<T>& list) { std::vector<T>().swap(list); }

} // namespace

void TDemoDetailsPresenter::DemoReadStart(bool& /*Stop*/) {
    FrameEvents = 0;
    CompleteReported = false;
    HeaderGameDir.clear();
    EarlyEndShown = false;
    Server = std::make_unique<THLServerEmulation>();
    EmptyViews();
}

void TDemoDetailsPresenter::Forget() {
    File.reset();
    Server.reset();
    Model.SelectedRow.reset();
    EmptyViews();
}

void TDemoDetailsPresenter::EmptyViews() {
    // Emptied with their memory (clear() keeps it): a long demo's lists hold
    // hundreds of megabytes.
    EmptyWithMemory(Chat);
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
    Model.FilterEntries = {"All"};
    Model.FilterIndex = 0;
    Match.Reset();
    for (TDetailsView view : {TDetailsView::Errors, TDetailsView::Console, TDetailsView::Messages,
                              TDetailsView::Players, TDetailsView::PlayerDetails, TDetailsView::General,
                              TDetailsView::Server, TDetailsView::Filter, TDetailsView::Progress,
                              TDetailsView::Match})
        Model.Notify(view);
}

void TDemoDetailsPresenter::DemoReadFinish() {
    ShowWaitingStatusText();
    ShowEarlyEnd();
    if (Match.Finish())
        Model.Notify(TDetailsView::Match);
    if (Model.Server.Hltv != "Yes") {
        if (Model.Server.Hltv != "No") {
            Model.Server.Hltv = "No";
            Model.Notify(TDetailsView::Server);
        }
        if (Model.SelectedRow && Model.SelectedRow->Row.SubItems[TDemoListRow::Hltv].empty())
            SetRowCell(TDemoListRow::Hltv, "No");
    }
    if (File && File->Completed && !CompleteReported) {
        CompleteReported = true;
        if (OnReadingComplete)
            OnReadingComplete();
    }
    if (OnReadingEnded)
        OnReadingEnded();
}

void TDemoDetailsPresenter::DemoReadError(const std::string& Text, bool& Stop) {
    AppendError(Text);
    if (Model.SelectedRow) {
        Model.SelectedRow->Picture = 1;
        SetRowCell(TDemoListRow::Server, "ERROR: " + Text);
    }
    // A recording the game did not finish has no directory; its frames are
    // still there, and the reader goes on to them when let.
    if (File && File->InterruptedRecording && Text == kBogusEntryCountText) {
        Stop = false;
        AppendError(kInterruptedRecordingText);
    }
}

void TDemoDetailsPresenter::AppendError(std::string line) {
    Model.Errors.push_back(std::move(line));
    Model.Notify(TDetailsView::Errors, TViewChange::Appended, Model.Errors.size() - 1);
}

// A reading that ended on a failure says so where a user looks: the Errors
// tab, the row and the status bar. A stopped reading is no failure.
void TDemoDetailsPresenter::ShowEarlyEnd() {
    if (!File || File->FailureText.empty() || EarlyEndShown)
        return;
    EarlyEndShown = true;
    const std::string line = EarlyEndText(File->FailureOffset, File->FailureText);
    AppendError(line);
    if (Model.SelectedRow) {
        Model.SelectedRow->Picture = 1;
        SetRowCell(TDemoListRow::Server, line);
    }
    Model.Progress = FormatReadProgress(File->Position.load(), File->FileSize) + " (ended early)";
    Model.Notify(TDetailsView::Progress);
}

void TDemoDetailsPresenter::DemoFrame(THLDemoMacro& Frame, bool& Stop) {
    if (!File)
        return;
    ShowWaitingStatusText();
    // Without a directory the duration is the time of the last frame read.
    if (File->InterruptedRecording) {
        std::string duration = FormatDemoTime(Frame.Time);
        if (duration != Model.General.Duration) {
            Model.General.Duration = std::move(duration);
            Model.Notify(TDetailsView::General);
        }
    }
    const TReadProgressText progress(File->Position.load(), File->FileSize);
    // A frame changes the percent rarely; repaint only when it does.
    if (progress.View() != Model.Progress) {
        Model.Progress = progress.View();
        Model.Notify(TDetailsView::Progress);
    }
    ++FrameEvents;
    if (NotCompleteDemoRead && FrameEvents > kPartialReadFrames)
        Stop = true;
}

void TDemoDetailsPresenter::DemoHeader(THLDemoHeader& Header, bool& /*Stop*/) {
    const std::string gameDir = CharsToText(Header.GameDir);
    HeaderGameDir = gameDir;
    TGeneralView& general = Model.General;
    if (Model.SelectedRow) {
        general.Name = Model.SelectedRow->Row.Caption;
        general.Size = Model.SelectedRow->Row.SubItems[TDemoListRow::Size];
    }
    general.HalfLifeVersion = Header.VersionText;
    general.NetworkVersion = std::to_string(Header.NetProtocol);
    general.Map = CharsToText(Header.MapName);
    general.Modification = AsciiLower(gameDir);
    general.DemoVersion = std::to_string(Header.DemoProtocol);
    Model.Notify(TDetailsView::General);

    if (Model.SelectedRow)
        SetRowCell(TDemoListRow::Game, gameDir);

    Model.Server.Hltv = "No";
    Model.Notify(TDetailsView::Server);
    if (Model.SelectedRow && Model.SelectedRow->Row.SubItems[TDemoListRow::Hltv].empty())
        SetRowCell(TDemoListRow::Hltv, "No");

    Match.SetGame(gameDir);
    Model.FilterEntries = KindFilterEntries(gameDir);
    Model.FilterIndex = 0;
    Model.Notify(TDetailsView::Filter);
}

void TDemoDetailsPresenter::DemoDirectoryEntry(THLDirectoryEntry& Entry, bool& /*Stop*/) {
    if (AsciiLower(CharsToText(Entry.Description)) != "playback")
        return;
    Model.General.Duration = FormatDemoTime(Entry.TrackTime);
    Model.Notify(TDetailsView::General);
}

void TDemoDetailsPresenter::DemoServerInfo(THLDemoServerMessage& Message, bool& /*Stop*/) {
    auto* info = dynamic_cast<THLDemoServerMessage_11*>(&Message);
    if (!info)
        return;
    TServerView& server = Model.Server;
    server.Name = info->HostName;
    server.Maxclients = std::to_string(info->MaxPlayers);
    // The first releases' serverinfo has no game directory: the header's then.
    server.Game = info->GameDir.empty() ? HeaderGameDir : info->GameDir;
    // A recording that changes map shows every map, in the order played.
    if (server.Map.empty())
        server.Map = info->MapFileName;
    else if (LastInList(server.Map) != info->MapFileName)
        server.Map += kMapSeparator + info->MapFileName;
    if (const std::string map = MapOfFile(info->MapFileName);
        !map.empty() && !Model.General.Map.empty() && AsciiLower(LastInList(Model.General.Map)) != AsciiLower(map)) {
        Model.General.Map += kMapSeparator + map;
        Model.Notify(TDetailsView::General);
    }
    server.Mapcycle = info->MapCycle;
    Model.Notify(TDetailsView::Server);
    if (Model.SelectedRow)
        SetRowCell(TDemoListRow::Server, info->HostName);
    if (Match.MapChange())
        Model.Notify(TDetailsView::Match);
}

void TDemoDetailsPresenter::DemoServerMessage(THLDemoServerMessage& Message, bool& /*Stop*/) {
    switch (Message.Id) {
    case 8:
        if (auto* print = dynamic_cast<THLDemoServerMessage_8*>(&Message))
            AppendConsole(ConsoleText(print->Text));
        break;
    case 9:
        if (auto* command = dynamic_cast<THLDemoServerMessage_9*>(&Message))
            AppendConsole(ConsoleText(command->Text));
        break;
    case 24:
        if (auto* pause = dynamic_cast<THLDemoServerMessage_24*>(&Message))
            AppendConsole(pause->Paused != 0 ? "Game paused" : "Game unpaused");
        break;
    case 50:
        Model.Server.Hltv = "Yes";
        Model.Notify(TDetailsView::Server);
        if (Model.SelectedRow)
            SetRowCell(TDemoListRow::Hltv, "Yes");
        break;
    default:
        break;
    }
}

void TDemoDetailsPresenter::DemoUpdateUserInfo(THLDemoServerMessage& Message, bool& /*Stop*/) {
    auto* update = dynamic_cast<THLDemoServerMessage_13*>(&Message);
    if (!update)
        return;
    if (Server) {
        Server->UpdateUserInfo(update->Slot, update->UserId, update->UserInfo);
        if (Match.PlayerInfo(update->Slot, *Server))
            Model.Notify(TDetailsView::Match);
    }
    // An empty text describes a free slot (the first releases send one for
    // every free slot, all with user id 0): no player.
    if (update->UserInfo.empty())
        return;

    const std::string id = std::to_string(update->UserId);
    size_t index = 0;
    while (index < Model.Players.size() && Model.Players[index].Id != id)
        ++index;
    const bool appended = index == Model.Players.size();
    if (appended)
        Model.Players.emplace_back();
    TPlayerRow& row = Model.Players[index];
    row.Id = id;

    std::vector<std::string> details;
    for (const auto& [key, value] : UserInfoPairs(SplitUserInfo(update->UserInfo)))
        details.push_back(key + "=" + value);

    // The history compares with the whole cell, so a rename to B followed by
    // another text named B shows "A, B, B".
    const std::string name = FirstValue(details, "name");
    if (!row.Name)
        row.Name = name;
    else if (*row.Name != name)
        *row.Name += ", " + name;
    row.Details = std::move(details);
    Model.Notify(TDetailsView::Players, appended ? TViewChange::Appended : TViewChange::Updated, index);
}

void TDemoDetailsPresenter::lwSlotsChange(size_t row, TItemChange change, bool focused) {
    if (change != TItemChange::State && !focused)
        return;
    Model.PlayerDetails.clear();
    if (row < Model.Players.size()) {
        const std::vector<std::string>& lines = Model.Players[row].Details;
        for (const std::string& line : lines) {
            std::string key = line.substr(0, line.find('='));
            std::string value = FirstValue(lines, key);
            Model.PlayerDetails.push_back(TPlayerDetailRow{std::move(key), std::move(value)});
        }
    }
    Model.Notify(TDetailsView::PlayerDetails);
}

void TDemoDetailsPresenter::DemoGameMessage(THLDemoServerMessage& Message, float FrameTime, bool& /*Stop*/) {
    auto* message = dynamic_cast<THLGameMessage*>(&Message);
    if (!message || !Server)
        return;
    // The match reads a few kinds no decoder needs (ResetHUD) by name alone.
    if (Match.GameMessage(*message, FrameTime, *Server))
        Model.Notify(TDetailsView::Match);
    // A message no decoder matched is neither recorded nor listed.
    if (typeid(*message) == typeid(THLGameMessage))
        return;
    if (message->MsgName != "StatusValue")
        ShowWaitingStatusText();
    Server->AddGameData(message, FrameTime);
    // Before the row's note, so that a view hearing it sees the chat line too.
    if (std::optional<TChatLine> line = MakeChatLine(*message, FrameTime, *Server))
        Chat.push_back(std::move(*line));
    if (!HasLiveRow(message->MsgName))
        return;
    if (message->MsgName == "StatusText") {
        WaitingStatusText = Server->GameData.size() - 1;
        return;
    }
    AppendMessageRow(MakeMessageRow(*message, FrameTime, *Server), message->MsgName, FrameTime);
}

void TDemoDetailsPresenter::AppendMessageRow(TMessageRow row, const std::string& msgName, float time) {
    if (GoesToConsole(msgName))
        AppendConsole(row.Message);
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
    if (!WaitingStatusText || !Server)
        return;
    const size_t record = *WaitingStatusText;
    WaitingStatusText.reset();
    if (record < Server->GameData.size() && Server->GameData[record].Message)
        AppendMessageRow(MakeRecordedMessageRow(*Server, record), Server->GameData[record].Message->MsgName,
                         Server->GameData[record].Time);
}

void TDemoDetailsPresenter::cbGmsgListChange(size_t entry) {
    if (entry < Model.FilterEntries.size() && entry != Model.FilterIndex) {
        Model.FilterIndex = entry;
        Model.Notify(TDetailsView::Filter);
    }
    // The rebuilt list holds a waiting status text: its row is not appended later.
    ShowWaitingStatusText();
    Model.Messages.clear();
    if (Server && Model.FilterIndex < Model.FilterEntries.size())
        Model.Messages = FilteredMessageRows(*Server, Model.FilterEntries[Model.FilterIndex]);
    Model.Notify(TDetailsView::Messages);
}

} // namespace orvalin
