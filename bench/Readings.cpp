/*
 * Runs one benchmark reading of a demo file in the way a TReading names, reporting the file's
 * size, the frames kept and any failure text. A reading either counts raw read(2) bytes or drives
 * a THLDemoFile with no-op handlers, inline, threaded, or through the details presenter. Threaded
 * readings need the owner to run hand-overs, either while waiting or from TEventLoop, which sleeps
 * until the hand-over wakeup hook fires; Finish runs only after the reading's thread is done.
 */
#include "Readings.h"

#include "app/details/DemoDetailsPresenter.h"
#include "demo/DemoFile.h"
#include "game/MessageDecoding.h"
#include "platform/HandOver.h"

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace orvalin::bench {

namespace {

// Reads until end of file or a read error, which ends the count silently; the thread-local buffer
// is allocated once per thread, not per call.
TReadResult PlainRead(const std::string& path) {
    TReadResult result;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        result.Failure = "cannot open " + path;
        return result;
    }
    static thread_local std::vector<char> buffer(128 * 1024);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got <= 0)
            break;
        result.Bytes += got;
    }
    ::close(fd);
    return result;
}

// All ten events get a handler that does no work.
void AttachIdleHandlers(THLDemoFile& file) {
    file.OnReadStart = [](bool&) {};
    file.OnReadFinish = [] {};
    file.OnReadError = [](const std::string&, bool&) {};
    file.OnDirectoryEntry = [](THLDirectoryEntry&, bool&) {};
    file.OnFrame = [](THLDemoMacro&, bool&) {};
    file.OnHeader = [](THLDemoHeader&, bool&) {};
    file.OnUpdateUserInfo = [](THLDemoServerMessage&, bool&) {};
    file.OnServerInfo = [](THLDemoServerMessage&, bool&) {};
    file.OnServerMessage = [](THLDemoServerMessage&, bool&) {};
    file.OnGameMessage = [](THLDemoServerMessage&, float, bool&) {};
}

// The user-interface thread's event loop as the window runs it: it sleeps
// until the wakeup hook says hand-overs are pending, then runs them. Returns
// when the reading's end-of-thread handling has closed the file.
class TEventLoop {
public:
    TEventLoop() {
        // The exchange means only the first wakeup since the last drain notifies; further wakeups
        // before the loop runs cost nothing.
        SetHandOverWakeup([this] {
            if (!Posted.exchange(true))
                Posted.notify_one();
        });
    }
    ~TEventLoop() { SetHandOverWakeup({}); }

    void RunUntilClosed(THLDemoFile& file) {
        while (file.Stream) {
            Posted.wait(false);
            // Cleared before processing, so a wakeup raised while hand-overs run is seen on the
            // next turn rather than lost.
            Posted.store(false);
            ProcessPendingHandOvers();
        }
        // The stream is gone once end-of-thread handling has run; the thread is still waited for
        // before frames are counted.
        file.Thread->WaitFor();
    }

private:
    std::atomic<bool> Posted{false};
};

int64_t CountFrames(const THLDemoFile& file) {
    int64_t frames = 0;
    for (const auto& entry : file.Entries)
        frames += static_cast<int64_t>(entry->Frames.size());
    return frames;
}

TReadResult Finish(const THLDemoFile& file, const std::string& path) {
    TReadResult result;
    // Bytes is the file's size, not what was read, so a reading that failed early still reports
    // the full size.
    result.Bytes = static_cast<int64_t>(std::filesystem::file_size(path));
    result.Frames = CountFrames(file);
    result.Failure = file.FailureText;
    return result;
}

TReadResult ReadWithIdleHandlers(const std::string& path, TReadMode mode, TDecodingMode decoding,
                                 bool eventLoop) {
    // Made before the file, so the wakeup hook is in place before reading starts and is cleared
    // only after the file is destroyed.
    std::unique_ptr<TEventLoop> loop = eventLoop ? std::make_unique<TEventLoop>() : nullptr;
    THLDemoFile file(mode);
    InstallMessageDecoding(file, decoding);
    AttachIdleHandlers(file);
    file.Open(path);
    if (mode == TReadMode::Threaded) {
        if (loop)
            loop->RunUntilClosed(file);
        else
            file.Thread->WaitFor();
    }
    return Finish(file, path);
}

TReadResult ReadWithPresenter(const std::string& path, TDecodingMode decoding, bool replay = true) {
    TEventLoop loop;
    TDetailsViewModel model;
    TDemoDetailsPresenter presenter(model, TReadMode::Threaded);
    presenter.Decoding = decoding;
    presenter.KeepReplay = replay;
    TDemoFileEntry entry;
    entry.Name = std::filesystem::path(path).filename().string();
    entry.Path = path;
    entry.Size = static_cast<int64_t>(std::filesystem::file_size(path));
    const TDemoListRow row = MakeDemoListRow(entry, ",");
    try {
        presenter.ReadRow(row);
    } catch (const EDemoOpenError& e) {
        TReadResult result;
        result.Failure = e.what();
        return result;
    }
    loop.RunUntilClosed(*presenter.DemoFile());
    return Finish(*presenter.DemoFile(), path);
}

} // namespace

TReadResult RunReading(TReading reading, const std::string& path) {
    switch (reading) {
    case TReading::PlainRead: return PlainRead(path);
    case TReading::Inline: return ReadWithIdleHandlers(path, TReadMode::Inline, TDecodingMode::Plain, false);
    case TReading::Threaded: return ReadWithIdleHandlers(path, TReadMode::Threaded, TDecodingMode::Plain, true);
    case TReading::ThreadedWait:
        return ReadWithIdleHandlers(path, TReadMode::Threaded, TDecodingMode::Plain, false);
    case TReading::Presenter: return ReadWithPresenter(path, TDecodingMode::Plain);
    case TReading::FullInline: return ReadWithIdleHandlers(path, TReadMode::Inline, TDecodingMode::Full, false);
    case TReading::FullPresenter: return ReadWithPresenter(path, TDecodingMode::Full);
    case TReading::FullPresenterNoReplay: return ReadWithPresenter(path, TDecodingMode::Full, false);
    }
    // Reached only for a value outside the enum: an empty result.
    return {};
}

} // namespace orvalin::bench
