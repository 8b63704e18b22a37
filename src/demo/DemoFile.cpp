#include "demo/DemoFile.h"

#include <cstdint>

namespace orvalin {

THLDemoFile::THLDemoFile(TReadMode mode)
    : Thread(std::make_unique<THLDemoFileReadThread>(this, nullptr, mode)), Mode(mode) {}

int64_t THLDemoFile::DefaultMemoryCeiling() {
    const int64_t physical = PhysicalMemoryBytes();
    return physical > 0 ? physical / 2 : INT64_MAX;
}

THLDemoFile::~THLDemoFile() {
    // From a handler of a batch, the reading may be reading on meanwhile.
    if (Thread && Thread->CallerIsInside())
        Thread->StopReadingAhead();
    *Alive = false;
    Closing = true; // handlers run by the waits below may not start readings
    PendingOwnedStream.reset();
    PendingStream = nullptr;
    // Abandon waits when it can; from inside a handler it lets the thread go.
    TThread::Abandon(std::move(Thread));
    for (auto& retired : Retired)
        TThread::Abandon(std::move(retired));
}

bool THLDemoFile::Reading() const { return Thread && Thread->Started() && !Thread->Finished(); }

bool THLDemoFile::StopAndAwait() {
    // A handler run by the wait may start another reading (an Open from the
    // end handler): that one must end too, or the caller would close its file.
    while (Thread && Thread->Started()) {
        const THLDemoFileReadThread* waited = Thread.get();
        Thread->Terminate();
        if (!Thread->WaitFor())
            return false;
        if (Thread.get() == waited)
            return true;
    }
    return true;
}

void THLDemoFile::Open(const std::string& fileName) {
    if (Closing)
        return;
    PendingOwnedStream.reset();
    PendingStream = nullptr;
    const bool ended = StopAndAwait();
    if (ended)
        Stream.reset();
    auto file = std::make_unique<TFileStream>();
    if (!file->Open(fileName))
        throw EDemoOpenError("Cannot open file " + fileName);
    FileName = fileName;
    if (!ended) {
        // Called from a handler of the running reading: it ends first.
        PendingOwnedStream = std::move(file);
        PendingStream = PendingOwnedStream.get();
        return;
    }
    Stream = std::move(file);
    ReadStream(Stream.get());
}

void THLDemoFile::StopReading() {
    PendingOwnedStream.reset();
    PendingStream = nullptr;
    // From inside a handler the reading closes the file itself when it ends.
    if (StopAndAwait())
        Stream.reset();
    ReapRetired();
}

void THLDemoFile::RetireThread() {
    if (!Thread || !Thread->Started())
        return;
    if (Thread->CallerIsInside())
        Retired.push_back(std::move(Thread)); // still unwinding its last hand-over
    else
        Thread.reset();
}

void THLDemoFile::ReapRetired() {
    for (auto it = Retired.begin(); it != Retired.end();) {
        if ((*it)->CallerIsInside()) {
            ++it;
            continue;
        }
        (*it)->WaitFor();
        it = Retired.erase(it);
    }
}

void THLDemoFile::StartPending() {
    if (Closing || !PendingStream)
        return;
    if (Mode == TReadMode::Inline)
        return; // the inline ReadStream loop picks it up
    if (PendingOwnedStream)
        Stream = std::move(PendingOwnedStream);
    TStream* stream = PendingStream;
    PendingStream = nullptr;
    // Run from the old reading's last hand-over: it is retired, not awaited.
    StartReading(stream);
}

void THLDemoFile::ReadStream(TStream* stream) {
    if (Closing || !stream)
        return;
    if (!StopAndAwait()) {
        PendingStream = stream;
        return;
    }
    StartReading(stream);
}

void THLDemoFile::StartReading(TStream* stream) {
    const std::shared_ptr<bool> alive = Alive;
    for (;;) {
        RetireThread();
        ReapRetired();
        auto previousEntries = std::move(Entries);
        auto previousUnlisted = std::move(UnlistedFrames);
        Entries.clear();
        UnlistedFrames.clear();
        if (!Thread)
            Thread = std::make_unique<THLDemoFileReadThread>(this, stream, Mode);
        Thread->Stream = stream;
        Thread->PreviousEntries = std::move(previousEntries);
        Thread->PreviousUnlisted = std::move(previousUnlisted);
        EntryCount = 0;
        FileSize = stream->Size();
        Position.store(0);
        FailureText.clear();
        Completed = false;
        FailureOffset = 0;
        InterruptedRecording = false;
        Thread->Start();
        // Inline, a handler may have destroyed this object: test that first.
        if (!*alive || Mode == TReadMode::Threaded)
            return;
        // Inline: a handler asked for another reading; it starts now.
        if (Closing || !PendingStream)
            return;
        if (PendingOwnedStream)
            Stream = std::move(PendingOwnedStream);
        stream = PendingStream;
        PendingStream = nullptr;
    }
}

} // namespace orvalin
