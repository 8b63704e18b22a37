#pragma once
// One reading of a demo: subscribes to the demo file's events and keeps what
// they tell as typed facts (ReadingFacts.h), the game messages in a server
// emulation. A listener hears each fact as it comes; the details presenter is
// one, mapping the facts to the views. The command line's verbs and the
// library read the facts once the reading has ended. All calls on the thread
// that owns the reading.

#include "app/match/MatchTracker.h"
#include "app/reading/ReadingFacts.h"
#include "app/replay/Replay.h"
#include "app/replay/ReplayRecorder.h"
#include "demo/DemoFile.h"
#include "game/MessageDecoding.h"
#include "game/ServerEmulation.h"

#include <cstddef>
#include <memory>
#include <string>

namespace orvalin {

// What a listener hears, each after the facts have taken it in.
class TReadingListener {
public:
    virtual ~TReadingListener() = default;
    virtual void ReadingStarted() {}
    // The reading has ended, however (not after a stop); matchChanged when
    // the match's end changed it.
    virtual void ReadingFinished(bool /*matchChanged*/) {}
    // A read error; continues when the reading goes on past it (a recording
    // without a directory).
    virtual void ReadError(const std::string& /*text*/, bool /*continues*/) {}
    virtual void FrameRead(const THLDemoMacro& /*frame*/, bool& /*stop*/) {}
    virtual void HeaderRead() {}
    virtual void PlaybackTimeRead() {}
    virtual void ServerInfoRead() {}
    // An engine message the reader raises (prints, stuffed commands, pauses, HLTV).
    virtual void ServerMessageRead(const THLDemoServerMessage& /*message*/) {}
    // The player at the index of the facts' Players changed (appended: new).
    virtual void PlayerChanged(size_t /*index*/, bool /*appended*/) {}
    virtual void MatchChanged() {}
    // A decoded game message is about to be recorded in the server emulation.
    virtual void GameMessageComing(const THLGameMessage& /*message*/) {}
    // ... and has been, its chat line (if any) with it.
    virtual void GameMessageRecorded(const THLGameMessage& /*message*/, float /*time*/) {}
};

class TDemoReading {
public:
    // mode: Threaded for a window (events handed to the owner thread), Inline
    // for the command line and the library (Open returns when the read has ended).
    explicit TDemoReading(TReadMode mode = TReadMode::Inline);
    ~TDemoReading();
    TDemoReading(const TDemoReading&) = delete;
    TDemoReading& operator=(const TDemoReading&) = delete;

    // How much of each block is decoded; taken by the next Open.
    TDecodingMode Decoding = TDecodingMode::Plain;
    TReadingListener* Listener = nullptr;

    // Whether the path names a file Open would read (an existing regular file).
    static bool CanOpen(const std::string& path);
    // Reads the file, forgetting the facts of the last one. Throws
    // EDemoOpenError when it is not a file that can be opened.
    void Open(const std::string& path);
    // Stops and awaits a read in progress (its facts stay).
    void StopReading();
    // Stops the reading and lets its file and facts go.
    void Close();

    const TReadingFacts& Facts() const { return Known; }
    // Where the players were, as far as read: kept by a full reading only
    // (Decoding Full and KeepReplay), empty otherwise.
    const TReplay& Replay() const { return Replayed; }
    // Whether a full reading keeps the replay; taken by the next Open.
    bool KeepReplay = false;
    // The demo file (none before the first Open).
    THLDemoFile* File() const { return Demo.get(); }
    // The path of the file read last, or empty.
    std::string FileName() const { return Demo ? Demo->FileName : std::string(); }
    // The game messages recorded so far (none before the first read start).
    const THLServerEmulation* Server() const { return Emulation.get(); }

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

private:
    void AttachHandlers(THLDemoFile& file);
    void Forget();
    // The match changed: the replay takes its kills, rounds and teams.
    void MatchChanged();

    TReadMode Mode;
    std::unique_ptr<THLDemoFile> Demo;
    TDecodingMode InstalledDecoding = TDecodingMode::Plain;
    // The installed decoding is full and keeps the players' places.
    bool InstalledPlaces = false;
    std::unique_ptr<THLServerEmulation> Emulation;
    TReadingFacts Known;
    TReplay Replayed;
    TReplayRecorder Recorder{Replayed};
    bool Recording = false; // this read keeps the replay
    TMatchTracker Tracker{Known.Match};
};

} // namespace orvalin
