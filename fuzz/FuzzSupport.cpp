/*
 * Helpers shared by the fuzz targets: a per-process temporary file that holds the fuzzed bytes, a
 * switch that sets how a demo's messages are decoded, walks that fold every field of a read demo
 * or a single message into one checksum while checking that objects open and close in pairs, and a
 * thread count used to wait for reading threads to end. An unbalanced object, a failed write or a
 * thread that outlives its timeout calls std::abort, so the run stops at that input.
 */
#include "FuzzSupport.h"

#include "demo/FieldVisitor.h"
#include "game/MessageDecoding.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

namespace orvalin::fuzz {

namespace {

// Folds every value into a running sum; texts are read byte by byte.
class TSumVisitor final : public TFieldVisitor {
public:
    // Running checksum; it wraps modulo 2^64, and a caller can only compare it between runs.
    uint64_t Sum = 0;
    // Negative values wrap through the cast, so -1 adds 2^64-1.
    void Int(std::string_view key, int64_t value) override { Add(key, static_cast<uint64_t>(value)); }
    void UInt(std::string_view key, uint64_t value) override { Add(key, value); }
    // Only NaN adds anything (value != value holds just for NaN); other float values leave just
    // the key length in the sum.
    void Float(std::string_view key, float value) override { Add(key, value != value ? 1 : 0); }
    void Text(std::string_view key, std::string_view bytes) override { AddBytes(key, bytes); }
    void Bytes(std::string_view key, std::string_view bytes) override { AddBytes(key, bytes); }
    void Floats(std::string_view key, const float* values, size_t count) override {
        for (size_t i = 0; i < count; ++i)
            Float(key, values[i]);
    }
    void Ints(std::string_view key, const int64_t* values, size_t count) override {
        for (size_t i = 0; i < count; ++i)
            Int(key, values[i]);
    }
    void Texts(std::string_view key, const std::string* values, size_t count) override {
        for (size_t i = 0; i < count; ++i)
            AddBytes(key, values[i]);
    }
    void Bool(std::string_view key, bool value) override { Add(key, value); }
    void Null(std::string_view key) override { Add(key, 0); }
    // Adds the new depth, so nesting changes the sum; EndObject lowers it again.
    void BeginObject(std::string_view key) override { Add(key, ++Depth); }
    void EndObject() override {
        if (Depth == 0)
            std::abort(); // an object closed that was never opened
        --Depth;
    }
    unsigned Depth = 0;

private:
    // Only the key's length enters, not its text: keys "ab" and "xy" weigh the same.
    void Add(std::string_view key, uint64_t value) { Sum = Sum * 31 + key.size() + value; }
    void AddBytes(std::string_view key, std::string_view bytes) {
        // Polynomial hash over unsigned bytes; "ab" gives 97*131+98 = 12805.
        uint64_t h = 0;
        for (char c : bytes)
            h = h * 131 + static_cast<uint8_t>(c);
        Add(key, h);
    }
};

} // namespace

TInputFile::TInputFile(const char* tag) {
    const char* dir = std::getenv("TMPDIR");
    // /dev/shm wins when it exists; otherwise TMPDIR, and /tmp when TMPDIR is unset.
    std::string folder = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : (dir ? dir : "/tmp");
    // The pid keeps parallel fuzzing processes apart, and the tag keeps targets apart within one
    // process.
    FilePath = folder + "/orvalin-fuzz-" + tag + "-" + std::to_string(::getpid()) + ".dem";
}

TInputFile::~TInputFile() { std::remove(FilePath.c_str()); }

void TInputFile::Write(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(FilePath.c_str(), "wb");
    // A failed open, a short write or a failed close aborts; size 0 skips fwrite and leaves an
    // empty file.
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror(FilePath.c_str());
        std::abort();
    }
}

void InstallDecoding(THLDemoFile& file, TDecoding decoding) {
    switch (decoding) {
    // None clears the reader, so messages stay undecoded.
    case TDecoding::None: file.MessageReader = nullptr; break;
    case TDecoding::Brief: InstallMessageDecoding(file, TDecodingMode::Plain); break;
    case TDecoding::Full: InstallMessageDecoding(file, TDecodingMode::Full); break;
    }
}

uint64_t VisitEverything(const THLDemoFile& file) {
    TSumVisitor visitor;
    for (const auto& entry : file.Entries) {
        for (const auto& frame : entry->Frames) {
            frame->VisitFields(visitor);
            // Frame name and file offset enter the sum besides the fields.
            visitor.UInt(frame->Name(), frame->FileOffset);
            // Only frames of this type carry Messages; all others end after their own fields.
            const auto* data = dynamic_cast<const THLDemoMacroServerMessage*>(frame.get());
            if (!data)
                continue;
            for (const auto& message : data->Messages) {
                visitor.Text(message->Kind(), message->ShownName());
                message->VisitFields(visitor);
            }
        }
    }
    // Depth is checked once after all frames, so a frame that leaves an object open is caught
    // here.
    if (visitor.Depth != 0)
        std::abort(); // an object opened and never closed
    return visitor.Sum;
}

uint64_t VisitMessage(const THLDemoServerMessage& message) {
    TSumVisitor visitor;
    visitor.Text(message.Kind(), message.ShownName());
    message.VisitFields(visitor);
    if (visitor.Depth != 0)
        std::abort();
    return visitor.Sum;
}

size_t ThreadCount() {
    // The first thread of a process may bring a helper of its own (a
    // sanitizer's background thread): start one before anything is counted.
    static const bool warmedUp = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)warmedUp;
    // /proc/self/task holds one entry per thread; if it cannot be opened the count stays 0.
    size_t count = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

// Polls every 50 microseconds until at most count threads remain; once timeoutMs has passed it
// aborts.
void AwaitThreadCount(size_t count, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (ThreadCount() > count) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "a reading thread did not end within %d ms\n", timeoutMs);
            std::abort();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

} // namespace orvalin::fuzz
