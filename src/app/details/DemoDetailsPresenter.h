#pragma once
// Reads the selected demo and fills the details views: the handlers of the
// demo file's ten events, the demo list's and player list's change handlers,
// and the kind filter's change handler. One presenter per window (or per demo
// read by the command line); all calls on the thread that owns it.

#include "app/gametext/ChatExport.h"
#include "app/details/DetailsViewModel.h"
#include "app/details/MessageClock.h"
#include "app/match/MatchTracker.h"
#include "demo/DemoFile.h"
#include "game/MessageDecoding.h"
#include "game/ServerEmulation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvalin {

// "Reading ended early at offset N: <what failed>".
std::string EarlyEndText(int64_t offset, const std::string& failure);

// The kind of change a list reports for one of its rows.
enum class TItemChange { Text, Image, State };

class TDemoDetailsPresenter {
public:
    // mode: Threaded for a window (events handed to the owner thread), Inline
    // for the command line (Open returns when the read has ended).
    explicit TDemoDetailsPresenter(TDetailsViewModel& model, TReadMode mode = TReadMode::Threaded);
    ~TDemoDetailsPresenter();
    TDemoDetailsPresenter(const TDemoDetailsPresenter&) = delete;
    TDemoDetailsPresenter& operator=(const TDemoDetailsPresenter&) = delete;

    TDetailsViewModel& Model;
    // The preference "Do not read complete demo data": stop at the 1001st frame.
    bool NotCompleteDemoRead = false;
    // The preference "Decode all messages (slower, complete)"; taken by the
    // next file opened.
    TDecodingMode Decoding = TDecodingMode::Plain;
    // Called once a reading has read every frame or ended at a fault (not
    // after a stop), after its finish event has filled the views.
    std::function<void()> OnReadingComplete;
    // After the last view change of every reading, however it ended: views
    // that gather changes show them now.
    std::function<void()> OnReadingEnded;

    // The demo list's selection, kept in step by the list's owner: the row
    // whose cells the handlers read and write (none when nothing is selected).
    void SetSelectedRow(std::optional<TSelectedDemoRow> row);

    // The demo list reports a change of a row. Opens the row's file when the
    // change is a state change of the selected row whose file exists, unless
    // that file was read last. True when a read was started. Throws
    // EDemoOpenError when the file cannot be opened.
    bool ListView1Change(const TDemoListRow& row, TItemChange change);

    // Reads the demo read last once more (after a change of the reading
    // preferences); false when there is none, its file is gone or another
    // row is selected. Throws EDemoOpenError like ListView1Change.
    bool ReadAgain();

    // The player list reports a change of a row: a state change, or any change
    // of the focused row, shows that row's settings in the details list.
    void lwSlotsChange(size_t row, TItemChange change, bool focused);

    // The user picked a kind filter entry: the message list is rebuilt from
    // the recorded messages.
    void cbGmsgListChange(size_t entry);

    // The handlers of the demo file's events.
    void DemoReadStart(bool& Stop);
    void DemoReadFinish();
    void DemoReadError(const std::string& Text, bool& Stop);
    void DemoFrame(THLDemoMacro& Frame, bool& Stop);
    void DemoHeader(THLDemoHeader& Header, bool& Stop);
    void DemoDirectoryEntry(THLDirectoryEntry& Entry, bool& Stop);
    void DemoServerInfo(THLDemoServerMessage& Message, bool& Stop);
    void DemoServerMessage(THLDemoServerMessage& Message, bool& Stop);
    void DemoUpdateUserInfo(THLDemoServerMessage& Message, bool& Stop);
    void DemoGameMessage(THLDemoServerMessage& Message, float FrameTime, bool& Stop);

    // The demo file (none before the first selection that opened one).
    THLDemoFile* DemoFile() const { return File.get(); }
    // The model of the demo being read (none before the first read start).
    const THLServerEmulation* ServerEmulation() const { return Server.get(); }
    uint32_t FrameEventCount() const { return FrameEvents; }
    // The chat lines of the reading so far, in arrival order (cleared when a read starts).
    const std::vector<TChatLine>& ChatLines() const { return Chat; }

    // Stops and awaits a read in progress and closes its file (before a folder
    // scan or a game launch).
    void StopReading();

    // The demo shown is no longer listed: its reading ends, its file is let
    // go (a later selection reads it anew) and every view is emptied.
    void Forget();

private:
    void AttachHandlers(THLDemoFile& file);
    void OpenFile(const std::string& path);
    void AppendConsole(std::string line);
    void AppendError(std::string line);
    void ShowEarlyEnd();
    void EmptyViews();
    void AppendMessageRow(TMessageRow row, const std::string& msgName, float time);
    void ShowWaitingStatusText();
    void SetRowCell(TDemoListRow::Cell cell, const std::string& text);

    TReadMode Mode;
    std::unique_ptr<THLDemoFile> File;
    TDecodingMode InstalledDecoding = TDecodingMode::Plain;
    std::unique_ptr<THLServerEmulation> Server;
    uint32_t FrameEvents = 0;
    bool CompleteReported = false;
    // The header's game directory: the Server tab's when the serverinfo has none.
    std::string HeaderGameDir;
    bool EarlyEndShown = false; // the failure of this reading is on show
    TMessageClock MessageClock; // of the live message rows
    std::vector<TChatLine> Chat;
    // A status text's row waits for the values the game sends right after it:
    // its record in Server's GameData.
    std::optional<size_t> WaitingStatusText;
    TMatchTracker Match{Model.Match};
};

} // namespace orvalin
