#pragma once
// Reads the selected demo and fills the details views: maps the facts of its
// reading, as they come, to the view model; and the demo list's and player
// list's change handlers, and the kind filter's change handler. One presenter
// per window (or per demo the command line shows as the window does); all
// calls on the thread that owns it.

#include "app/details/DetailsViewModel.h"
#include "app/details/MessageClock.h"
#include "app/reading/DemoReading.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvalin {

// The kind of change a list reports for one of its rows.
enum class TItemChange { Text, Image, State };

class TDemoDetailsPresenter : private TReadingListener {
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
    // Whether a full reading keeps the replay (the window's "Replay" tab).
    bool KeepReplay = true;
    // Called once a reading has read every frame or ended at a fault (not
    // after a stop), after its finish event has filled the views.
    std::function<void()> OnReadingComplete;
    // After the last view change of every reading, however it ended: views
    // that gather changes show them now.
    std::function<void()> OnReadingEnded;

    // The demo list's selection, kept in step by the list's owner: the row
    // whose cells the handlers read and write (none when nothing is selected).
    void SetSelectedRow(std::optional<TSelectedDemoRow> row);

    // Selects the row and reads its demo (inline: to its end). Throws
    // EDemoOpenError when the file cannot be opened.
    void ReadRow(const TDemoListRow& row);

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

    // The reading whose facts the views show; its event handlers are the demo file's.
    TDemoReading& Reading() { return Read; }
    const TDemoReading& Reading() const { return Read; }

    // The demo file (none before the first selection that opened one).
    THLDemoFile* DemoFile() const { return Read.File(); }
    // The model of the demo being read (none before the first read start).
    const THLServerEmulation* ServerEmulation() const { return Read.Server(); }
    uint32_t FrameEventCount() const { return Read.Facts().Frames; }
    // The chat lines of the reading so far, in arrival order (cleared when a read starts).
    const std::vector<TChatLine>& ChatLines() const { return Read.Facts().Chat; }

    // Stops and awaits a read in progress and closes its file (before a folder
    // scan or a game launch).
    void StopReading();

    // The demo shown is no longer listed: its reading ends, its file is let
    // go (a later selection reads it anew) and every view is emptied.
    void Forget();

private:
    // What the reading tells, mapped to the views.
    void ReadingStarted() override;
    void ReadingFinished(bool matchChanged) override;
    void ReadError(const std::string& text, bool continues) override;
    void FrameRead(const THLDemoMacro& frame, bool& stop) override;
    void HeaderRead() override;
    void PlaybackTimeRead() override;
    void ServerInfoRead() override;
    void ServerMessageRead(const THLDemoServerMessage& message) override;
    void PlayerChanged(size_t index, bool appended) override;
    void MatchChanged() override;
    void GameMessageComing(const THLGameMessage& message) override;
    void GameMessageRecorded(const THLGameMessage& message, float time) override;

    void OpenFile(const std::string& path);
    void AppendConsole(std::string line);
    void AppendError(std::string line);
    void ShowEarlyEnd();
    void EmptyViews();
    void AppendMessageRow(TMessageRow row, const std::string& msgName, float time);
    void ShowWaitingStatusText();
    void SetRowCell(TDemoListRow::Cell cell, const std::string& text);

    TDemoReading Read;
    bool CompleteReported = false;
    bool EarlyEndShown = false; // the failure of this reading is on show
    TMessageClock MessageClock; // of the live message rows
    // A status text's row waits for the values the game sends right after it:
    // its record in the reading's server emulation.
    std::optional<size_t> WaitingStatusText;
};

} // namespace orvalin
