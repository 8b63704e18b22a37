#pragma once
// The one way to read a demo: THLDemoFile opens the file and reads it on a
// THLDemoFileReadThread, raising ten events on the thread that owns the demo
// file (the user-interface thread). The reading thread waits for each event
// to be handled, but for the events of frames, which go over in batches while
// it reads on: their handlers may stop the reading, open another file or
// destroy the demo file, but not change its handlers, its block reader or its
// settings (set those while no reading runs).
//
// Ownership: objects handed to handlers (entries, frames, messages) stay valid
// until the next reading starts.

#include "demo/DemoRecords.h"
#include "demo/ServerMessage.h"
#include "demo/Stream.h"
#include "platform/MemoryUse.h"
#include "platform/Thread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace orvalin {

class THLDemoFile;
class THLDemoFileReadThread;
struct TDemoLayout;

// The text of the report of a missing or unusable directory.
inline constexpr const char* kBogusEntryCountText = "Bogus number of directory entries.";

using TStopEvent = std::function<void(bool& Stop)>;
using TReadFinishEvent = std::function<void()>;
using TReadErrorEvent = std::function<void(const std::string& Text, bool& Stop)>;
using TDirectoryEntryEvent = std::function<void(THLDirectoryEntry& Entry, bool& Stop)>;
using TFrameEvent = std::function<void(THLDemoMacro& Frame, bool& Stop)>;
using THeaderEvent = std::function<void(THLDemoHeader& Header, bool& Stop)>;
using TMessageEvent = std::function<void(THLDemoServerMessage& Message, bool& Stop)>;
using TGameMessageEvent =
    std::function<void(THLDemoServerMessage& Message, float FrameTime, bool& Stop)>;

// Splits one game-data block into messages (filled in by the message layer).
// Given the frame, a memory stream holding exactly its block at its start,
// and the reading thread.
using TMessageBlockReader =
    std::function<void(THLDemoMacroServerMessage& Frame, TMemoryStream& Block,
                       THLDemoFileReadThread& Thread)>;

enum class TReadMode {
    Threaded, // a reading thread; events handed over to the owner thread
    Inline,   // the reading runs on the calling thread; events are direct calls
};

class THLDemoFileReadThread : public TThread {
public:
    THLDemoFileReadThread(THLDemoFile* demoFile, TStream* stream, TReadMode mode);
    ~THLDemoFileReadThread() override;

    std::string ErrorText;
    // What the handler of the event being run sees: its segment, its frame's
    // place there, the message and the frame's time. The owner sets them for
    // each event of a batch while the reading reads on: they have a cache line
    // of their own, and the three that the reading also keeps between batches
    // are atomic (the reading uses them, or its own copies, by whether a batch
    // is handed over).
    alignas(64) std::atomic<int32_t> EntryIndex{0};
    int32_t FrameIndex = 0;
    std::atomic<THLDemoServerMessage*> CurrentMessage{nullptr};
    std::atomic<float> FrameTime{0};
    // User-message descriptors announced so far (not owned: frames own them),
    // and the first of them that announced each id.
    const std::vector<THLDemoServerMessage*>& Descriptors() const { return DescriptorList; }
    THLDemoServerMessage* FirstDescriptor(uint8_t id) const { return FirstDescriptorById[id]; }
    void AddDescriptor(THLDemoServerMessage* descriptor, uint8_t id);
    void ClearDescriptors();
    // What the message decoder keeps for the whole reading (made by the decoder
    // on first use, dropped with the descriptors when the reading ends).
    alignas(64) std::shared_ptr<void> DecoderState;
    // Messages of the last block that had any: the next block's list is made
    // that large at its first message (blocks of a recording hold much alike).
    uint32_t MessagesOfLastBlock = 0;
    THLDemoFile* DemoFile = nullptr;
    TStream* Stream = nullptr;
    // Why the reading ended early ("copy of 9 bytes at offset 1021 runs past
    // the end"); empty after a complete or stopped reading.
    std::string FailureText;
    int64_t FailureOffset = 0;

    bool IsTerminated() const { return Terminated(); }
    // From a handler of a batch (see Pending): stops the reading and returns
    // once the reading thread no longer reads ahead; from then on it touches
    // nothing of the demo file, which the handler may now destroy.
    void StopReadingAhead();
    // Runs a raiser on the owner thread (after the batch's waiting events) and
    // returns when it has run. After it returns, test IsTerminated before
    // touching DemoFile: a handler may have destroyed it (the call then throws
    // TThreadAbandoned instead).
    void DoSynchronize(void (THLDemoFileReadThread::*raiser)());

    void DoReadStart();
    void DoReadFinish();
    void DoReadError();
    void DoDirectoryEntry();
    void DoFrame();
    void DoHeader();
    void DoUpdateUserInfo();
    void DoServerInfo();
    void DoServerMessage();
    void DoGameMessage();
    // DoGameMessage, then DoServerMessage unless the first handler destroyed
    // the demo file.
    void DoGameAndServerMessage();
    // Raises a message event of the block being read: stores the message as
    // CurrentMessage and, when the event is attached, runs the raiser on the
    // owner thread, at once or with the frame loop's next batch.
    void RaiseMessage(void (THLDemoFileReadThread::*raiser)(), THLDemoServerMessage* message,
                      bool attached);

protected:
    void Execute() override;

private:
    std::vector<THLDemoServerMessage*> DescriptorList;
    std::array<THLDemoServerMessage*, 256> FirstDescriptorById{};
    friend class THLDemoFile;
    void ReadDemo();
    bool FlushFrameEvents();
    void RaiseReadFinish();
    // The segment walk (DemoFrameWalk.cpp).
    enum class TFrameResult { Listed, EndOfSegment, Cut, Stopped };
    bool ReadFrames(THLDirectoryEntry& entry, int32_t entryIndex);
    TFrameResult ReadFrame(int32_t entryIndex, bool interrupted);
    bool Available(int64_t count) const;
    // The self-check of a segment walk (DemoSegmentEnd.cpp).
    void CheckSegmentEnd(const THLDirectoryEntry& entry, int32_t entryIndex, bool byEndMark) const;
    bool SoundTail(int64_t from, int64_t end) const;
    void ReadInterruptedRecording();
    void Report(const char* text);
    void Copy(int64_t count, const char* what);
    void SetPosition();
    void CountWalked(int64_t frameStart);
    void CheckMemory();
    void HandleTerminate();
    void StopIf(bool stop);
    // DoSynchronize without the batch: runs the raiser on the owner thread now.
    void SynchronizeNow(void (THLDemoFileReadThread::*raiser)());
    void Queue(void (THLDemoFileReadThread::*raiser)(), std::unique_ptr<THLDemoMacro> frame,
               int32_t entryIndex);
    void AppendFrame(std::unique_ptr<THLDemoMacro> frame, int32_t entryIndex);
    void ListFrame(int32_t entryIndex);
    void FlushIfDue();
    void FlushPending();
    void PostBatch();
    void AwaitBatch();
    void RunPending();
    void KeepUnrunHanded();
    void KeepUnrunFrames();

    // The record or block being read: a copy, or a view of the bytes the
    // stream holds when they lie whole in its buffer.
    TMemoryStream CopyStream;
    std::unique_ptr<THLDemoMacro> CurrentFrame;
    // The layout of the demo's version (known once the header is read).
    const TDemoLayout* Layout = nullptr;
    // Where the record being read starts: where a failure happened.
    int64_t RecordStart = 0;
    float ListedTime = 0; // the time of the frame listed last
    // Bytes of the file taken by the frames read so far.
    int64_t WalkedBytes = 0;
    // When the memory in use is looked at next: after so many frames, or
    // once the reading has passed a position.
    int32_t FramesToMemoryCheck = 0;
    int64_t MemoryCheckAt = 0;

    // Where the walk stands (the segment, the last message raised, the time of
    // the frame being read) is kept in EntryIndex, CurrentMessage and
    // FrameTime, but while a batch is handed over: the owner sets those for
    // each of its events then, and the walk keeps its own here until the batch
    // has run. The reading thread goes through these three.
    struct TWalk {
        int32_t Entry = 0;
        THLDemoServerMessage* Message = nullptr;
        float Time = 0;
    };
    TWalk Walk;
    int32_t WalkEntry() const { return HandedOut ? Walk.Entry : EntryIndex.load(std::memory_order_relaxed); }
    THLDemoServerMessage* WalkMessage() const {
        return HandedOut ? Walk.Message : CurrentMessage.load(std::memory_order_relaxed);
    }
    float WalkTime() const { return HandedOut ? Walk.Time : FrameTime.load(std::memory_order_relaxed); }
    // Inline: the walk sets the time for every frame and the message for every message.
    void SetWalkEntry(int32_t entry) {
        if (HandedOut)
            Walk.Entry = entry;
        else
            EntryIndex.store(entry, std::memory_order_relaxed);
    }
    void SetWalkMessage(THLDemoServerMessage* message) {
        if (HandedOut)
            Walk.Message = message;
        else
            CurrentMessage.store(message, std::memory_order_relaxed);
    }
    void SetWalkTime(float time) {
        if (HandedOut)
            Walk.Time = time;
        else
            FrameTime.store(time, std::memory_order_relaxed);
    }
    // The walk's own copies, taken when a batch is handed over and given back
    // once it has run.
    void KeepWalk();
    void RestoreWalk();
    // What the handler of one event is to see.
    void ShowEvent(int32_t entry, THLDemoServerMessage* message, float time);

    // Threaded, the frame loop hands its events over in batches: the events
    // of consecutive frames wait in Pending, with what the handlers see of
    // each (the frame to list, the position, the current message and time),
    // and run on the owner thread one after the other in one hand-over
    // (Handed) while the reading gathers the next batch. At most one batch is
    // handed over at a time; the owner lists the frames of a batch, so the
    // reading touches no entry's frames then. A handler that stops the reading
    // ends the batch there.
    struct TPendingEvent {
        void (THLDemoFileReadThread::*Raiser)() = nullptr;
        THLDemoServerMessage* Message = nullptr;
        float Time = 0;
        int64_t Position = 0;
        std::unique_ptr<THLDemoMacro> Frame; // listed in its entry before Raiser runs
        int32_t Entry = 0;
    };
    bool Batching = false;
    std::vector<TPendingEvent> Pending;
    size_t PendingEvents = 0; // entries of Pending with a raiser
    size_t FramesToClockCheck = 0; // frames queued before the batch's age is looked at
    // Handed is the owner's while it runs: apart from what the reading writes.
    alignas(64) std::vector<TPendingEvent> Handed;
    size_t HandedRun = 0; // entries of Handed run so far
    alignas(64) bool HandedOut = false; // Handed is with the owner: await it before the next hand-over
    // True while the reading reads on during a batch (it touches the demo file).
    std::atomic<bool> Ahead{false};
    bool HandlerFailed = false; // a handler of a batch threw
    std::chrono::steady_clock::time_point FirstPendingAt;
    // Frames of batches that stopped before listing them.
    std::vector<std::unique_ptr<THLDemoMacro>> UnrunFrames;
    // Where the reading stands; handlers see it as the demo file's Position.
    int64_t ReadPosition = 0;
    // The objects of the previous reading, freed once OnReadStart has been
    // handled (handlers may keep them until then).
    std::vector<std::unique_ptr<THLDirectoryEntry>> PreviousEntries;
    std::vector<std::unique_ptr<THLDemoMacro>> PreviousUnlisted;
};

class THLDemoFile {
public:
    explicit THLDemoFile(TReadMode mode = TReadMode::Threaded);
    // Stops and awaits the reading (running its pending events meanwhile).
    // From inside one of its own handlers it does not wait: the reading is
    // abandoned and unwinds without touching this object again.
    ~THLDemoFile();
    THLDemoFile(const THLDemoFile&) = delete;
    THLDemoFile& operator=(const THLDemoFile&) = delete;

    TReadFinishEvent OnReadFinish;
    TStopEvent OnReadStart;
    TReadErrorEvent OnReadError;
    TDirectoryEntryEvent OnDirectoryEntry;
    TFrameEvent OnFrame;
    THeaderEvent OnHeader;
    TMessageEvent OnUpdateUserInfo;
    TMessageEvent OnServerInfo;
    TMessageEvent OnServerMessage;
    TGameMessageEvent OnGameMessage;

    // The decoder of game-data blocks; without one a frame keeps an empty list.
    TMessageBlockReader MessageReader;

    // Stops a reading in progress, opens the file and starts reading it.
    // Throws EDemoOpenError("Cannot open file <name>") when it cannot be opened.
    // Called from a handler of the running reading, it stops that reading and
    // the new one starts as soon as it has ended.
    void Open(const std::string& fileName);
    // Starts reading the stream on a fresh thread (no reading may be running).
    // Inline, returns when the reading has ended.
    void ReadStream(TStream* stream);
    // The stop sequence used before a folder scan or a launch: stop and await
    // the reading thread, then close the file.
    void StopReading();
    // True while a reading has started and not yet ended.
    bool Reading() const;

    std::unique_ptr<THLDemoFileReadThread> Thread;
    std::unique_ptr<TStream> Stream;
    std::string FileName;
    uint32_t EntryCount = 0;
    THLDemoHeader Header;
    std::vector<std::unique_ptr<THLDirectoryEntry>> Entries;
    // Progress position of the current reading; read it whole from other threads.
    std::atomic<int64_t> Position{0};
    int64_t FileSize = 0;
    TReadMode Mode;
    // Why the last reading ended early; empty when it completed or was stopped.
    std::string FailureText;
    // The last reading read every frame, or ended at a fault; false while it
    // runs and after a stop (set before its finish event).
    bool Completed = false;
    // Where it ended early: the file offset of the record (frame, entry,
    // header) being read.
    int64_t FailureOffset = 0;
    // The directory was missing or unusable under a valid header: the frames
    // are read straight on from the header as one "Playback" segment, as the
    // game plays a recording it did not finish. Set before the reading reports
    // "Bogus number of directory entries.", so that its handler knows.
    bool InterruptedRecording = false;
    // Threaded, the most events of consecutive frames handed over in one go
    // (1: every event on its own). Set before Open. A batch also waits no
    // longer than 10 ms, which on a fast reading comes first: each hand-over
    // costs two wake-ups of threads, and a few thousand events take the owner
    // a few milliseconds.
    size_t EventBatch = 16384;
    // A reading that finds the program holding more than this ends early with
    // a message instead of being killed by the system: half of the machine's
    // memory unless set before Open. MemoryInUse says what the program holds
    // (its resident memory); the reading asks every megabyte or so.
    int64_t MemoryCeiling = DefaultMemoryCeiling();
    std::function<int64_t()> MemoryInUse = ResidentMemoryBytes;
    static int64_t DefaultMemoryCeiling();

private:
    friend class THLDemoFileReadThread;
    bool StopAndAwait();
    void RetireThread();
    void ReapRetired();
    void StartPending();
    void StartReading(TStream* stream);

    // Frames read but not listed (a stopped or failed frame): their messages
    // may have been handed out, so they live as long as the entries.
    std::vector<std::unique_ptr<THLDemoMacro>> UnlistedFrames;
    // A reading asked for from inside a handler of the running one.
    std::unique_ptr<TStream> PendingOwnedStream;
    TStream* PendingStream = nullptr;
    // Threads whose last hand-over started the next reading: still unwinding.
    std::vector<std::unique_ptr<THLDemoFileReadThread>> Retired;
    std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
    bool Closing = false;
};

class EDemoOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace orvalin
