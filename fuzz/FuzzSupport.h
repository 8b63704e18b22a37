#pragma once
// What the fuzz targets share: the input as a demo file on disk, the choice
// of message decoding, and a walk over everything a reading produced.

#include "demo/DemoFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvalin::fuzz {

// A file of this process that holds the bytes of one input at a time.
class TInputFile {
public:
    explicit TInputFile(const char* tag);
    ~TInputFile();
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;
    // Replaces the file's content; aborts when it cannot be written (a fault
    // of the machine, not of the code under test).
    void Write(const uint8_t* data, size_t size);
    const std::string& Path() const { return FilePath; }

private:
    std::string FilePath;
};

enum class TDecoding : uint8_t { None, Brief, Full };

// Installs the block reader of the choice on the demo file.
void InstallDecoding(THLDemoFile& file, TDecoding decoding);

// Lists every field of every entry, frame and message kept by the demo file
// (the command line's printers do the same), so that the decoded values are
// read whole. Returns a checksum that keeps the walk from being optimised away.
uint64_t VisitEverything(const THLDemoFile& file);
uint64_t VisitMessage(const THLDemoServerMessage& message);

// Threads of this process right now (from /proc/self/task).
size_t ThreadCount();
// Waits until no more than count threads run; aborts after the timeout (a
// reading thread that never ends is a finding).
void AwaitThreadCount(size_t count, int timeoutMs = 10000);

} // namespace orvalin::fuzz
