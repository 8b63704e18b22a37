// orvalin-cli events FILE: one JSON line per event of the demo file, in the
// order the events are raised.

#include "cli/Command.h"
#include "cli/DecodingFlags.h"
#include "cli/DemoJson.h"
#include "cli/OutputBuffer.h"
#include "demo/DemoFile.h"
#include "game/MessageDecoding.h"

#include <cstdint>
#include <filesystem>

namespace orvalin::cli {

namespace {

struct TEventsOptions {
    std::string File;
    bool KeepGoing = false;
    int64_t MaxFrames = -1; // below 0: read every frame
    TDecodingFlags Decoding;
};

// Writes events as JSON Lines: one writer works on the buffer's line, each Begin and End pair
// makes one object, and LineDone closes the line.
class TEventPrinter {
public:
    explicit TEventPrinter(TOutputBuffer& out) : Out(out), Json(out.Line()) {}

    // Starts the line {"event":name ...; the caller adds members, then End().
    TJsonWriter& Begin(std::string_view name) {
        Json.BeginObject();
        Json.Key("event");
        Json.Utf8(name);
        return Json;
    }
    void End() {
        Json.EndObject();
        Out.LineDone();
    }
    void Plain(std::string_view name) {
        Begin(name);
        End();
    }
    // {"event":name,"message":M}
    void Message(std::string_view name, const THLDemoServerMessage& message) {
        Begin(name).Key("message");
        WriteMessageObject(Json, message);
        End();
    }

private:
    // Declared before Json, which the constructor builds from Out's line.
    TOutputBuffer& Out;
    TJsonWriter Json;
};

// Every handler captures by reference, so print, options, frameEvents and demoFile must outlive
// the reading, as they do in RunEvents.
void AttachPrinters(THLDemoFile& demoFile, TEventPrinter& print, const TEventsOptions& options,
                    uint64_t& frameEvents) {
    demoFile.OnReadStart = [&print](bool&) { print.Plain("ReadStart"); };
    demoFile.OnReadFinish = [&print]() { print.Plain("ReadFinish"); };
    demoFile.OnReadError = [&print, &options](const std::string& text, bool& stop) {
        TJsonWriter& json = print.Begin("ReadError");
        json.Key("text");
        json.Text(text);
        print.End();
        // Stop comes in true, as the window leaves it.
        if (options.KeepGoing)
            stop = false;
    };
    demoFile.OnHeader = [&print](THLDemoHeader& header, bool&) {
        WriteHeaderMembers(print.Begin("Header"), header);
        print.End();
    };
    demoFile.OnDirectoryEntry = [&print, &demoFile](THLDirectoryEntry& entry, bool&) {
        // The entry index is read from the reading thread's state at the moment the event is
        // raised.
        WriteDirectoryEntryMembers(print.Begin("DirectoryEntry"), entry, demoFile.Thread->EntryIndex);
        print.End();
    };
    demoFile.OnFrame = [&print, &demoFile, &options, &frameEvents](THLDemoMacro& frame, bool& stop) {
        WriteFrameMembers(print.Begin("Frame"), frame, demoFile.Thread->EntryIndex,
                          demoFile.Thread->FrameIndex);
        print.End();
        ++frameEvents;
        // The frame that takes the count past MaxFrames is still printed before stop is raised.
        // With 0, exactly one frame line appears; with 2, three appear.
        if (options.MaxFrames >= 0 && frameEvents > static_cast<uint64_t>(options.MaxFrames))
            stop = true;
    };
    demoFile.OnServerMessage = [&print](THLDemoServerMessage& message, bool&) {
        print.Message("ServerMessage", message);
    };
    demoFile.OnServerInfo = [&print](THLDemoServerMessage& message, bool&) {
        print.Message("ServerInfo", message);
    };
    demoFile.OnUpdateUserInfo = [&print](THLDemoServerMessage& message, bool&) {
        print.Message("UpdateUserInfo", message);
    };
    // A game message carries the frame time as an extra member after the message object.
    demoFile.OnGameMessage = [&print](THLDemoServerMessage& message, float frameTime, bool&) {
        TJsonWriter& json = print.Begin("GameMessage");
        json.Key("message");
        WriteMessageObject(json, message);
        json.Key("time");
        json.Float(frameTime);
        print.End();
    };
}

int RunEvents(const TEventsOptions& options) {
    TOutputBuffer out(stdout);
    TEventPrinter print(out);
    uint64_t frameEvents = 0;

    THLDemoFile demoFile(TReadMode::Inline);
    InstallMessageDecoding(demoFile, options.Decoding.Mode());
    AttachPrinters(demoFile, print, options, frameEvents);
    try {
        // A folder opens like a file here and reads as an empty one; it is no demo file.
        std::error_code ignored;
        if (std::filesystem::is_directory(options.File, ignored))
            throw EDemoOpenError("Cannot open file " + options.File);
        demoFile.Open(options.File);
    } catch (const EDemoOpenError& e) {
        // Events printed before the failure, such as ReadStart, are flushed first so that they
        // come before the error line.
        out.Flush();
        PrintError(e.what());
        return ExitFailure;
    }
    // Flushed before the early-end note so that stderr follows the printed events.
    out.Flush();
    // The file was read as far as it goes: the failure is news, not an error.
    if (!demoFile.FailureText.empty())
        PrintError(options.File + ": reading ended early: " + demoFile.FailureText);
    // A failed write turns the result into ExitFailure even when the reading itself went well.
    if (!out.Good()) {
        PrintError("cannot write the output");
        return ExitFailure;
    }
    return ExitOk;
}

void AddEventsCommand(CLI::App& app, int& exitCode) {
    // Shared ownership keeps the options alive after this function returns, since the parser fills
    // them later and the callback reads them.
    auto options = std::make_shared<TEventsOptions>();
    CLI::App* events = app.add_subcommand(
        "events", "Print every event of the demo as one JSON object per line (JSON Lines)");
    events->add_option("FILE", options->File, "The demo file")->required()->check(CLI::ExistingFile);
    events->add_flag("--keep-going", options->KeepGoing,
                     "Go on reading after a validation error (the window stops there)");
    events->add_option("--max-frames", options->MaxFrames,
                       "Stop once more than N frame events were printed (the window's limit is 1000)")
        ->check(CLI::NonNegativeNumber);
    AddDecodingFlags(*events, options->Decoding);
    // The callback runs after parsing and reports through the exitCode reference that main passed
    // in.
    events->callback([options, &exitCode]() { exitCode = RunEvents(*options); });
}

// Registered under events during static initialisation.
const TCommandRegistration kRegistration("events", AddEventsCommand);

} // namespace

} // namespace orvalin::cli
