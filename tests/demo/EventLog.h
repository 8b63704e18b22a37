#pragma once
// Records the events of a demo file as one line each, so that tests compare
// whole event streams ("Frame 1 game data @552") and can stop at any line.

#include "demo/DemoFile.h"
#include "demo/DemoReader.h"

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace orvalin::testing {

struct TEventLog {
    std::vector<std::string> Lines;
    // Called with each line before the handler returns; true sets Stop.
    std::function<bool(const std::string& line)> StopWhen;
    // The value OnReadError leaves in Stop; unset leaves its initial value.
    std::optional<bool> ErrorStop;
    // False leaves OnFrame detached (real recordings have many frames).
    bool Frames = true;

    void Attach(THLDemoFile& demo) {
        demo.OnReadStart = [this](bool& stop) { Add("ReadStart", stop); };
        demo.OnReadFinish = [this] { Lines.push_back("ReadFinish"); };
        demo.OnReadError = [this](const std::string& text, bool& stop) {
            Add("ReadError " + text, stop);
            if (ErrorStop)
                stop = *ErrorStop;
        };
        demo.OnHeader = [this](THLDemoHeader& header, bool& stop) {
            std::ostringstream line;
            line << "Header " << CharsToText(header.Magic) << " " << header.DemoProtocol << " "
                 << header.NetProtocol << " " << CharsToText(header.MapName) << " "
                 << CharsToText(header.GameDir) << " " << header.DirOffset;
            Add(line.str(), stop);
        };
        demo.OnDirectoryEntry = [this](THLDirectoryEntry& entry, bool& stop) {
            std::ostringstream line;
            line << "DirectoryEntry " << CharsToText(entry.Description) << " " << entry.Offset
                 << " " << entry.Length;
            Add(line.str(), stop);
        };
        if (Frames)
            demo.OnFrame = [this](THLDemoMacro& frame, bool& stop) {
                std::ostringstream line;
                line << "Frame " << int(frame.MacroType) << " " << frame.Name() << " @"
                     << frame.FileOffset;
                Add(line.str(), stop);
            };
        demo.OnServerMessage = [this](THLDemoServerMessage& message, bool& stop) {
            Add("ServerMessage " + message.Name, stop);
        };
    }

    void Add(std::string line, bool& stop) {
        Lines.push_back(std::move(line));
        if (StopWhen && StopWhen(Lines.back()))
            stop = true;
    }

    // For a test's block reader: reports a line as a message of the block, so
    // that it takes its place among the events (threaded, the reading runs
    // ahead of the events it has handed over).
    static void RaiseLine(THLDemoMacroServerMessage& frame, THLDemoFileReadThread& thread,
                          std::string line) {
        frame.Messages.push_back(std::make_unique<THLDemoServerMessage>());
        frame.Messages.back()->Name = std::move(line);
        thread.RaiseMessage(&THLDemoFileReadThread::DoServerMessage, frame.Messages.back().get(),
                            static_cast<bool>(thread.DemoFile->OnServerMessage));
    }

    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& line : Lines)
            n += line.rfind(prefix, 0) == 0;
        return n;
    }
};

// Reads the bytes to the end in the demo file's mode (threaded: waits while
// running the hand-overs).
inline void ReadAll(THLDemoFile& demo, TStream& stream) {
    demo.ReadStream(&stream);
    demo.Thread->WaitFor();
}

} // namespace orvalin::testing
