// Arbitrary bytes as a demo file, read threaded (or inline) with handlers that
// act at a point the input chooses: stop, open another demo or the same one,
// destroy the demo file, run the stop sequence, throw. The action runs inside
// a handler or, on the owner thread, between two hand-overs. The last four
// bytes of the input choose (a demo keeps them, so recordings work as seeds):
//   [-4]  where, modulo 11: 0-9 inside the handler of that event (TEvent),
//         10 between hand-overs
//   [-3]  at the how-manyth occurrence, modulo 32 (0 = the first)
//   [-2]  the action (kActions)
//   [-1]  bits 0-1 decoding (none, brief, full); bit 2 inline instead of
//         threaded; bit 3 error handlers let the reading go on; bit 4 no
//         OnServerMessage and OnFrame handlers; bit 5 the owner serves runs of
//         hand-overs as the event loop does (else one at a time)
// Whatever happens, the reading must end: no deadlock, no thread left behind,
// no touch of freed memory.

#include "FuzzSupport.h"

#include "app/details/DemoDetailsPresenter.h"
#include "demobuilder/DemoBuilder.h"
#include "platform/HandOver.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace orvalin;
using namespace orvalin::fuzz;

namespace {

enum TEvent : uint8_t {
    ReadStart, ReadError, Header, DirectoryEntry, Frame, ServerInfo, UpdateUserInfo, ServerMessage,
    GameMessage, ReadFinish, EventCount
};

enum class TAction : uint8_t {
    Stop, OpenOther, OpenSame, Destroy, StopReading, ThrowStd, ThrowOther, ReadMemory, Count
};

struct TControl {
    uint8_t Where = 0;
    uint8_t Occurrence = 0;
    TAction Action = TAction::Stop;
    TDecoding Decoding = TDecoding::Brief;
    bool Inline = false;
    bool GoOnAfterErrors = false;
    bool FewHandlers = false;
    bool Batched = false;
};

TControl ControlOf(const uint8_t* data, size_t size) {
    uint8_t c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < 4 && i < size; ++i)
        c[3 - i] = data[size - 1 - i];
    TControl control;
    control.Where = static_cast<uint8_t>(c[0] % (EventCount + 1));
    control.Occurrence = static_cast<uint8_t>(c[1] % 32);
    control.Action = static_cast<TAction>(c[2] % static_cast<uint8_t>(TAction::Count));
    control.Decoding = static_cast<TDecoding>((c[3] & 3) % 3);
    control.Inline = (c[3] & 4) != 0;
    control.GoOnAfterErrors = (c[3] & 8) != 0;
    control.FewHandlers = (c[3] & 16) != 0;
    control.Batched = (c[3] & 32) != 0;
    return control;
}

// A small sound demo that "open another" reads.
const std::string& OtherDemoPath() {
    static TInputFile other("other");
    static bool written = false;
    if (!written) {
        using namespace demobuilder;
        TBytes block;
        block.U8(8).String("hello"); // print
        block.U8(1);                 // nop
        TDemoBuilder demo = SimpleDemo({block.Bytes()}, {block.Bytes(), block.Bytes()});
        const std::vector<uint8_t> bytes = demo.Build();
        other.Write(bytes.data(), bytes.size());
        written = true;
    }
    return other.Path();
}

class TSession {
public:
    TSession(const TControl& control, const std::string& path, const uint8_t* data, size_t size)
        : Control(control), Path(path), Bytes(data, data + size),
          Presenter(Model, control.Inline ? TReadMode::Inline : TReadMode::Threaded) {}

    void Run() {
        File = std::make_unique<THLDemoFile>(Control.Inline ? TReadMode::Inline : TReadMode::Threaded);
        InstallDecoding(*File, Control.Decoding);
        Attach(*File);
        Open(Path);
        if (!Control.Inline)
            Serve();
        if (File && !Destroyed)
            VisitEverything(*File);
        File.reset();
    }

private:
    void Open(const std::string& path) {
        try {
            File->Open(path);
        } catch (const EDemoOpenError&) {
            // The file may have gone; the demo file stays usable.
        }
    }

    // The owner thread's loop: runs hand-overs until no reading is left.
    void Serve() {
        const auto queue = CurrentHandOverQueue();
        size_t handOvers = 0;
        while (File && File->Reading()) {
            const uint32_t seen = queue->Signal.load(std::memory_order_acquire);
            const size_t ran = Control.Batched ? ProcessPendingHandOvers() : queue->RunPending();
            if (ran > 0) {
                handOvers += ran;
                if (Control.Where >= EventCount && !Acted && handOvers > Control.Occurrence) {
                    Acted = true;
                    Act(nullptr);
                }
                continue;
            }
            if (!File || !File->Reading())
                break;
            SpinThenWait(queue->Signal, seen);
        }
    }

    // Runs the action; stop is the handler's Stop (none between events).
    void Act(bool* stop) {
        switch (Control.Action) {
        case TAction::Stop:
            if (stop)
                *stop = true;
            else if (File && File->Thread)
                File->Thread->Terminate();
            break;
        case TAction::OpenOther: Open(OtherDemoPath()); break;
        case TAction::OpenSame: Open(Path); break;
        case TAction::Destroy:
            Destroyed = true;
            File.reset(); // the handler's own function object goes with it
            break;
        case TAction::StopReading: File->StopReading(); break;
        case TAction::ThrowStd:
            if (stop) // between events there is no handler to fail
                throw std::runtime_error("handler failed");
            break;
        case TAction::ThrowOther:
            if (stop)
                throw 42;
            break;
        case TAction::ReadMemory:
            Memory = std::make_unique<TMemoryStream>(Bytes);
            File->ReadStream(Memory.get());
            break;
        case TAction::Count: break;
        }
    }

    // Counts the event and acts when it is the chosen one. Returns false when
    // the demo file is gone and the handler must not touch anything more.
    bool At(TEvent event, bool* stop) {
        if (Destroyed || !File)
            return false;
        if (Control.Where != event || Acted || Seen[event]++ != Control.Occurrence)
            return true;
        Acted = true;
        Act(stop);
        return !Destroyed;
    }

    void Attach(THLDemoFile& file) {
        TSession* self = this;
        // Only `self` is used after an action: the lambdas die with the file.
        file.OnReadStart = [self](bool& stop) {
            self->Presenter.Reading().DemoReadStart(stop);
            self->At(ReadStart, &stop);
        };
        file.OnReadFinish = [self] {
            self->Presenter.Reading().DemoReadFinish();
            self->At(ReadFinish, nullptr);
        };
        file.OnReadError = [self](const std::string& text, bool& stop) {
            self->Presenter.Reading().DemoReadError(text, stop);
            if (self->Control.GoOnAfterErrors)
                stop = false;
            self->At(ReadError, &stop);
        };
        file.OnHeader = [self](THLDemoHeader& header, bool& stop) {
            self->Presenter.Reading().DemoHeader(header, stop);
            self->At(Header, &stop);
        };
        file.OnDirectoryEntry = [self](THLDirectoryEntry& entry, bool& stop) {
            self->Presenter.Reading().DemoDirectoryEntry(entry, stop);
            self->At(DirectoryEntry, &stop);
        };
        file.OnServerInfo = [self](THLDemoServerMessage& m, bool& stop) {
            self->Presenter.Reading().DemoServerInfo(m, stop);
            self->At(ServerInfo, &stop);
        };
        file.OnUpdateUserInfo = [self](THLDemoServerMessage& m, bool& stop) {
            self->Presenter.Reading().DemoUpdateUserInfo(m, stop);
            self->At(UpdateUserInfo, &stop);
        };
        file.OnGameMessage = [self](THLDemoServerMessage& m, float time, bool& stop) {
            self->Presenter.Reading().DemoGameMessage(m, time, stop);
            self->At(GameMessage, &stop);
        };
        if (Control.FewHandlers)
            return;
        file.OnFrame = [self](THLDemoMacro& frame, bool& stop) {
            self->Presenter.Reading().DemoFrame(frame, stop);
            self->At(Frame, &stop);
        };
        file.OnServerMessage = [self](THLDemoServerMessage& m, bool& stop) {
            self->Presenter.Reading().DemoServerMessage(m, stop);
            self->At(ServerMessage, &stop);
        };
    }

    TControl Control;
    std::string Path;
    std::vector<uint8_t> Bytes;
    TDetailsViewModel Model;
    TDemoDetailsPresenter Presenter;
    // Declared before the file: a stream handed to ReadStream outlives it.
    std::unique_ptr<TMemoryStream> Memory;
    std::unique_ptr<THLDemoFile> File;
    uint32_t Seen[EventCount] = {};
    bool Acted = false;
    bool Destroyed = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TInputFile input("control");
    OtherDemoPath();
    input.Write(data, size);
    const size_t threads = ThreadCount();
    const TControl control = ControlOf(data, size);
    try {
        TSession session(control, input.Path(), data, size);
        session.Run();
    } catch (const std::runtime_error&) {
        // A handler's failure ends its reading and goes no further.
        std::fprintf(stderr, "a handler's exception left the reading\n");
        std::abort();
    } catch (int) {
        std::fprintf(stderr, "a handler's exception left the reading\n");
        std::abort();
    }
    // Abandoned readings unwind on their own; none may be left running.
    AwaitThreadCount(threads);
    return 0;
}
