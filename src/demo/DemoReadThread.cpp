// The reading procedure: validates a demo, reads its header, directory and
// every frame of every segment, and raises the events on the owner thread.
#include "demo/DemoError.h"
#include "demo/DemoFile.h"
#include "demo/DemoLayout.h"
#include "demo/DemoReader.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace orvalin {

namespace {

constexpr const char* kTooSmall = "Demofile seems too small.";
constexpr const char* kMagicMissing = "File is not a valid demofile. Magic missing.";
constexpr const char* kBogusEntryCount = kBogusEntryCountText;
// A batch of events waits no longer than this for more, so that a slow
// reading still shows its progress as it goes.
constexpr auto kBatchWait = std::chrono::milliseconds(10);
constexpr size_t kFramesPerClockCheck = 15;
// The memory in use is looked at after this many frames or this many bytes
// of the file, whichever comes first: a frame costs a few dozen bytes, a
// megabyte of file a few megabytes, so the reading passes its ceiling by
// little, and the look (a read of the process's counters) costs nothing.
constexpr int32_t kFramesPerMemoryCheck = 16384;
constexpr int64_t kBytesPerMemoryCheck = 1 << 20;
constexpr int64_t kMegabyte = 1 << 20;

// Called from a catch block: the failure of an event handler, as the reading
// reports it.
[[noreturn]] void RethrowHandlerFailure() {
    try {
        throw;
    } catch (const std::exception& e) {
        throw EDemoReadError(std::string("an event handler failed: ") + e.what());
    } catch (...) {
        throw EDemoReadError("an event handler failed");
    }
}

} // namespace

THLDemoFileReadThread::THLDemoFileReadThread(THLDemoFile* demoFile, TStream* stream,
                                             TReadMode mode)
    : TThread(mode == TReadMode::Inline ? TThreadMode::Inline : TThreadMode::Threaded),
      DemoFile(demoFile), Stream(stream) {
    OnTerminate = [this] { HandleTerminate(); };
}

THLDemoFileReadThread::~THLDemoFileReadThread() {
    // Execute uses this object's fields: it must have ended before they go.
    if (Started()) {
        Terminate();
        WaitFor();
    }
}

void THLDemoFileReadThread::DoSynchronize(void (THLDemoFileReadThread::*raiser)()) {
    if (Batching && !Pending.empty()) {
        // After the events still waiting, in the order they were raised.
        Queue(raiser, nullptr, WalkEntry());
        FlushPending();
        return;
    }
    SynchronizeNow(raiser);
}

void THLDemoFileReadThread::SynchronizeNow(void (THLDemoFileReadThread::*raiser)()) {
    AwaitBatch(); // the events handed over before run first
    try {
        Synchronize([this, raiser] { (this->*raiser)(); });
    } catch (const TThreadAbandoned&) {
        throw;
    } catch (...) {
        RethrowHandlerFailure();
    }
}

void THLDemoFileReadThread::StopIf(bool stop) {
    if (stop)
        Terminate();
}

void THLDemoFileReadThread::DoReadStart() {
    bool stop = false;
    if (DemoFile->OnReadStart)
        DemoFile->OnReadStart(stop);
    StopIf(stop);
}

void THLDemoFileReadThread::DoReadFinish() {
    if (DemoFile->OnReadFinish)
        DemoFile->OnReadFinish();
}

void THLDemoFileReadThread::DoReadError() {
    bool stop = true;
    if (DemoFile->OnReadError)
        DemoFile->OnReadError(ErrorText, stop);
    StopIf(stop);
}

void THLDemoFileReadThread::DoDirectoryEntry() {
    bool stop = false;
    if (DemoFile->OnDirectoryEntry)
        DemoFile->OnDirectoryEntry(*DemoFile->Entries[EntryIndex.load(std::memory_order_relaxed)], stop);
    StopIf(stop);
}

void THLDemoFileReadThread::DoFrame() {
    bool stop = false;
    if (DemoFile->OnFrame)
        DemoFile->OnFrame(*DemoFile->Entries[EntryIndex.load(std::memory_order_relaxed)]->Frames[FrameIndex], stop);
    StopIf(stop);
}

void THLDemoFileReadThread::DoHeader() {
    bool stop = false;
    if (DemoFile->OnHeader)
        DemoFile->OnHeader(DemoFile->Header, stop);
    StopIf(stop);
}

void THLDemoFileReadThread::DoUpdateUserInfo() {
    bool stop = false;
    THLDemoServerMessage* message = CurrentMessage.load(std::memory_order_relaxed);
    if (DemoFile->OnUpdateUserInfo && message)
        DemoFile->OnUpdateUserInfo(*message, stop);
    StopIf(stop);
}

void THLDemoFileReadThread::DoServerInfo() {
    bool stop = false;
    THLDemoServerMessage* message = CurrentMessage.load(std::memory_order_relaxed);
    if (DemoFile->OnServerInfo && message)
        DemoFile->OnServerInfo(*message, stop);
    StopIf(stop);
}

void THLDemoFileReadThread::DoServerMessage() {
    bool stop = false;
    THLDemoServerMessage* message = CurrentMessage.load(std::memory_order_relaxed);
    if (DemoFile->OnServerMessage && message)
        DemoFile->OnServerMessage(*message, stop);
    StopIf(stop);
}

void THLDemoFileReadThread::DoGameMessage() {
    bool stop = false;
    THLDemoServerMessage* message = CurrentMessage.load(std::memory_order_relaxed);
    if (DemoFile->OnGameMessage && message)
        DemoFile->OnGameMessage(*message, FrameTime.load(std::memory_order_relaxed), stop);
    StopIf(stop);
}

void THLDemoFileReadThread::DoGameAndServerMessage() {
    DoGameMessage();
    if (Abandoned())
        return;
    DoServerMessage();
}

void THLDemoFileReadThread::Execute() {
    std::string failure;
    try {
        ReadDemo();
        AwaitBatch(); // stopped while its last batch ran
        return;
    } catch (const TThreadAbandoned&) {
        throw; // the demo file is gone: touch nothing
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "the reading failed";
    }
    if (HandlerFailed) {
        FailureText = failure; // a handler of a batch: it saw where the reading stood
        FailureOffset = DemoFile->Position.load(std::memory_order_relaxed);
        return;
    }
    // Read ahead of its events, the reading failed: the events of what was read
    // before still arrive, and the failure counts only once they all ran (a
    // handler may stop the reading, or fail, before it gets there).
    try {
        FlushPending();
    } catch (const TThreadAbandoned&) {
        throw;
    } catch (const std::exception& e) {
        FailureText = e.what();
        FailureOffset = DemoFile->Position.load(std::memory_order_relaxed);
        return;
    }
    if (Terminated())
        return;
    FailureText = failure;
    FailureOffset = RecordStart;
    if (Batching)
        DemoFile->Position.store(ReadPosition, std::memory_order_relaxed);
}

void THLDemoFileReadThread::SetPosition() {
    ReadPosition = Stream->Position();
    if (!Batching)
        DemoFile->Position.store(ReadPosition, std::memory_order_relaxed);
}

void THLDemoFileReadThread::RaiseMessage(void (THLDemoFileReadThread::*raiser)(),
                                         THLDemoServerMessage* message, bool attached) {
    SetWalkMessage(message);
    if (!attached)
        return;
    if (!Batching) {
        SynchronizeNow(raiser);
        return;
    }
    Queue(raiser, nullptr, WalkEntry());
}

// Puts an event (and the frame to list before it runs) behind the batch's
// waiting events, with what its handler is to see.
void THLDemoFileReadThread::Queue(void (THLDemoFileReadThread::*raiser)(),
                                  std::unique_ptr<THLDemoMacro> frame, int32_t entryIndex) {
    if (raiser && PendingEvents++ == 0)
        FirstPendingAt = std::chrono::steady_clock::now();
    Pending.push_back({raiser, WalkMessage(), WalkTime(), ReadPosition, std::move(frame), entryIndex});
}

void THLDemoFileReadThread::AppendFrame(std::unique_ptr<THLDemoMacro> frame, int32_t entryIndex) {
    auto& frames = DemoFile->Entries[entryIndex]->Frames;
    frames.push_back(std::move(frame));
    FrameIndex = static_cast<int32_t>(frames.size() - 1);
}

// Appends the frame just read to the entry's frames and raises OnFrame, or
// queues both behind the batch's waiting events.
void THLDemoFileReadThread::ListFrame(int32_t entryIndex) {
    THLDemoFile& file = *DemoFile;
    const bool raise = static_cast<bool>(file.OnFrame);
    if (!Batching || (!raise && Pending.empty())) {
        AwaitBatch(); // the owner lists the frames of a batch
        file.Position.store(ReadPosition, std::memory_order_relaxed);
        AppendFrame(std::move(CurrentFrame), entryIndex);
        if (raise)
            SynchronizeNow(&THLDemoFileReadThread::DoFrame);
        return;
    }
    Queue(raise ? &THLDemoFileReadThread::DoFrame : nullptr, std::move(CurrentFrame), entryIndex);
    FlushIfDue();
}

void THLDemoFileReadThread::FlushIfDue() {
    if (PendingEvents >= DemoFile->EventBatch) {
        PostBatch();
        return;
    }
    // A frame takes microseconds: looking at the clock for every one of them
    // would cost more than the look is worth.
    if (PendingEvents == 0 || FramesToClockCheck-- > 0)
        return;
    FramesToClockCheck = kFramesPerClockCheck;
    if (std::chrono::steady_clock::now() - FirstPendingAt >= kBatchWait)
        PostBatch();
}

// Hands the waiting events over and waits until they have run.
void THLDemoFileReadThread::FlushPending() {
    PostBatch();
    AwaitBatch();
}

// Hands the waiting events over in one go, once the batch handed over before
// has run, and reads on while the owner runs them.
void THLDemoFileReadThread::PostBatch() {
    AwaitBatch();
    if (Pending.empty())
        return;
    std::swap(Handed, Pending);
    HandedRun = 0;
    const bool raise = PendingEvents > 0;
    PendingEvents = 0;
    if (!raise) {
        RunPending(); // frames to list, nothing to raise: no hand-over needed
        KeepUnrunHanded();
        return;
    }
    KeepWalk();
    HandedOut = true;
    Ahead.store(true, std::memory_order_release);
    Post([](void* self) { static_cast<THLDemoFileReadThread*>(self)->RunPending(); }, this);
}

// Waits for the batch handed over, if any. A handler's failure ends the
// reading; frames its batch did not list are kept.
void THLDemoFileReadThread::AwaitBatch() {
    if (!HandedOut)
        return;
    HandedOut = false;
    // From here on this thread touches nothing of the demo file until the
    // batch has run: a handler that destroys it may go on (StopReadingAhead).
    Ahead.store(false, std::memory_order_release);
    Ahead.notify_all();
    try {
        AwaitPosted();
    } catch (const TThreadAbandoned&) {
        throw;
    } catch (...) {
        HandlerFailed = true;
        KeepUnrunFrames();
        RethrowHandlerFailure();
    }
    RestoreWalk();
    KeepUnrunHanded();
}

void THLDemoFileReadThread::KeepWalk() {
    Walk = {EntryIndex.load(std::memory_order_relaxed), CurrentMessage.load(std::memory_order_relaxed),
            FrameTime.load(std::memory_order_relaxed)};
}

void THLDemoFileReadThread::RestoreWalk() {
    ShowEvent(Walk.Entry, Walk.Message, Walk.Time);
}

void THLDemoFileReadThread::ShowEvent(int32_t entry, THLDemoServerMessage* message, float time) {
    EntryIndex.store(entry, std::memory_order_relaxed);
    CurrentMessage.store(message, std::memory_order_relaxed);
    FrameTime.store(time, std::memory_order_relaxed);
}

void THLDemoFileReadThread::StopReadingAhead() {
    Terminate();
    while (Ahead.load(std::memory_order_acquire))
        Ahead.wait(true, std::memory_order_acquire);
}

// On the owner thread: each event of the batch handed over as the reading
// would have raised it at once, until a handler stops the reading or destroys
// the demo file.
void THLDemoFileReadThread::RunPending() {
    THLDemoFile& file = *DemoFile;
    for (size_t i = HandedRun; i < Handed.size();) {
        // Stopped by a handler of the batch before, or by the owner meanwhile.
        if (Abandoned() || Terminated())
            return;
        TPendingEvent& event = Handed[i++];
        file.Position.store(event.Position, std::memory_order_relaxed);
        ShowEvent(event.Entry, event.Message, event.Time);
        if (event.Frame)
            AppendFrame(std::move(event.Frame), event.Entry);
        HandedRun = i;
        if (event.Raiser)
            (this->*event.Raiser)();
    }
    if (Abandoned() || Terminated())
        return;
    // All ran: emptied here, where the batch is in the cache.
    Handed.clear();
    HandedRun = 0;
}

// Frames whose events did not run (the reading stopped or failed first) are
// kept unlisted: their messages may have been handed out.
void THLDemoFileReadThread::KeepUnrunHanded() {
    for (size_t i = HandedRun; i < Handed.size(); ++i)
        if (Handed[i].Frame)
            UnrunFrames.push_back(std::move(Handed[i].Frame));
    Handed.clear();
    HandedRun = 0;
}

void THLDemoFileReadThread::KeepUnrunFrames() {
    KeepUnrunHanded();
    for (auto& event : Pending)
        if (event.Frame)
            UnrunFrames.push_back(std::move(event.Frame));
    Pending.clear();
    PendingEvents = 0;
}

void THLDemoFileReadThread::Report(const char* text) {
    ErrorText = text;
    if (DemoFile->OnReadError)
        DoSynchronize(&THLDemoFileReadThread::DoReadError);
}

void THLDemoFileReadThread::Copy(int64_t count, const char* /*what*/) {
    // Bytes the stream already holds whole are read where they lie.
    if (const uint8_t* bytes = Stream->TakeInPlace(count)) {
        CopyStream.View(bytes, count);
        return;
    }
    const int64_t at = Stream->Position();
    if (CopyStream.CopyFrom(*Stream, count))
        return;
    if (count < 0)
        throw EDemoReadError("negative length " + std::to_string(count) + " at offset " +
                             std::to_string(at));
    throw EDemoReadError("copy of " + std::to_string(count) + " bytes at offset " +
                         std::to_string(at) + " runs past the end");
}

// Segments that do not overlap hold no more frame bytes than the file; a
// directory naming the same bytes again and again would otherwise multiply the
// frames (and decoded messages) kept in memory by up to 1024.
void THLDemoFileReadThread::CountWalked(int64_t frameStart) {
    const int64_t size = Stream->Size();
    WalkedBytes += std::max<int64_t>(0, std::min(Stream->Position(), size) - frameStart);
    if (WalkedBytes > size)
        throw EDemoReadError("segments overlap: " + std::to_string(WalkedBytes) +
                             " bytes of frames read from a file of " + std::to_string(size) +
                             " bytes");
}

void THLDemoFileReadThread::CheckMemory() {
    FramesToMemoryCheck = kFramesPerMemoryCheck;
    MemoryCheckAt = Stream->Position() + kBytesPerMemoryCheck;
    const THLDemoFile& file = *DemoFile;
    if (!file.MemoryInUse)
        return;
    const int64_t inUse = file.MemoryInUse();
    if (inUse <= file.MemoryCeiling)
        return;
    throw EDemoReadError("the reading would pass the memory ceiling of " +
                         std::to_string(file.MemoryCeiling / kMegabyte) +
                         " MB (half of this machine's memory): it ended at offset " +
                         std::to_string(Stream->Position()) + " of " + std::to_string(Stream->Size()) +
                         ", where the program held " + std::to_string(inUse / kMegabyte) + " MB");
}

void THLDemoFileReadThread::ReadDemo() {
    THLDemoFile& file = *DemoFile;
    TStream& stream = *Stream;
    file.Position.store(0);

    if (file.OnReadStart)
        DoSynchronize(&THLDemoFileReadThread::DoReadStart);
    if (Terminated())
        return;
    // Handlers of the new reading's start have let go of the old objects:
    // their memory goes back to the system.
    if (!PreviousEntries.empty() || !PreviousUnlisted.empty()) {
        PreviousEntries.clear();
        PreviousUnlisted.clear();
        ReturnFreeMemory();
    }
    CheckMemory();

    stream.Seek(0, TSeekOrigin::Beginning);
    if (stream.Size() <= kDemoHeaderSize)
        Report(kTooSmall);
    std::array<char, 8> magic{};
    THLDemoReader::ReadChars(stream, magic);
    const bool magicFound = CharsToText(magic) == "HLDEMO";
    if (!magicFound)
        Report(kMagicMissing);

    stream.Seek(0, TSeekOrigin::Beginning);
    RecordStart = 0;
    file.Header.ReadHeader(stream);
    Layout = &DemoLayoutFor(file.Header.DemoProtocol, file.Header.NetProtocol);
    if (file.OnHeader)
        DoSynchronize(&THLDemoFileReadThread::DoHeader);
    SetPosition();
    if (Terminated())
        return;

    // An offset outside the file (or inside the header) has no count to read.
    const int64_t dirOffset = file.Header.DirOffset;
    uint32_t count = 0;
    if (dirOffset >= Layout->HeaderSize && dirOffset < stream.Size()) {
        stream.Seek(dirOffset, TSeekOrigin::Beginning);
        RecordStart = dirOffset;
        count = THLDemoReader::ReadULong(stream);
    }
    file.EntryCount = count;
    if (count == 0 || count > kMaxDirectoryEntries) {
        file.EntryCount = 0;
        // The game writes the directory only when a recording stops; without it
        // the frames of a valid header still run straight on from its end.
        const uint32_t demoProtocol = file.Header.DemoProtocol;
        file.InterruptedRecording = magicFound && (demoProtocol == 4 || demoProtocol == 5);
        Report(kBogusEntryCount);
        if (Terminated())
            return;
        if (file.InterruptedRecording) {
            ReadInterruptedRecording();
            return;
        }
    }

    file.Entries.reserve(file.EntryCount);
    for (uint32_t i = 0; i < file.EntryCount; ++i) {
        RecordStart = stream.Position();
        Copy(kDirectoryEntrySize, "directory entry");
        auto entry = std::make_unique<THLDirectoryEntry>();
        entry->ReadEntry(CopyStream);
        file.Entries.push_back(std::move(entry));
        SetWalkEntry(static_cast<int32_t>(i));
        if (file.OnDirectoryEntry)
            DoSynchronize(&THLDemoFileReadThread::DoDirectoryEntry);
        if (Terminated())
            return;
    }

    // Threaded, the events of the frames go over in batches (see Pending).
    Batching = Mode() == TThreadMode::Threaded && file.EventBatch > 1;
    for (uint32_t i = 0; i < file.EntryCount; ++i) {
        SetWalkEntry(static_cast<int32_t>(i));
        if (!ReadFrames(*file.Entries[i], static_cast<int32_t>(i)))
            return;
    }
    if (FlushFrameEvents())
        RaiseReadFinish();
}

// Runs the events still waiting; false when they stopped the reading.
bool THLDemoFileReadThread::FlushFrameEvents() {
    FlushPending();
    Batching = false;
    if (Terminated())
        return false;
    DemoFile->Position.store(ReadPosition, std::memory_order_relaxed);
    DemoFile->Completed = true;
    return true;
}

void THLDemoFileReadThread::RaiseReadFinish() {
    if (DemoFile->OnReadFinish)
        DoSynchronize(&THLDemoFileReadThread::DoReadFinish);
}

void THLDemoFileReadThread::HandleTerminate() {
    THLDemoFile& file = *DemoFile;
    file.FailureText = FailureText;
    // A fault or a refused file ends the reading as far as it can go; a stop does not.
    if (!FailureText.empty() || !ErrorText.empty())
        file.Completed = true;
    file.FailureOffset = FailureOffset;
    // A frame that was not listed may have handed out messages: keep it.
    if (CurrentFrame)
        file.UnlistedFrames.push_back(std::move(CurrentFrame));
    KeepUnrunFrames();
    for (auto& frame : UnrunFrames)
        file.UnlistedFrames.push_back(std::move(frame));
    UnrunFrames.clear();
    if (file.OnReadFinish) {
        try {
            DoReadFinish();
        } catch (...) {
            // The reading has ended anyway; the file must still be closed.
        }
        if (Abandoned())
            return; // the handler destroyed the demo file
    }
    file.Stream.reset();
    ClearDescriptors();
    DecoderState.reset();
    CopyStream = TMemoryStream();
    file.StartPending();
}

void THLDemoFileReadThread::AddDescriptor(THLDemoServerMessage* descriptor, uint8_t id) {
    DescriptorList.push_back(descriptor);
    if (!FirstDescriptorById[id])
        FirstDescriptorById[id] = descriptor;
}

void THLDemoFileReadThread::ClearDescriptors() {
    DescriptorList.clear();
    FirstDescriptorById.fill(nullptr);
}

} // namespace orvalin
