#pragma once
// Collects output in memory and hands it to a stream in large pieces, so that
// printing millions of small lines costs little next to the reading.

#include <cstdio>
#include <string>

namespace orvalin::cli {

class TOutputBuffer {
public:
    explicit TOutputBuffer(std::FILE* stream, size_t flushSize = 1 << 16)
        : Stream(stream), FlushSize(flushSize) {
        Text.reserve(flushSize + 4096);
    }
    ~TOutputBuffer() { Flush(); }
    TOutputBuffer(const TOutputBuffer&) = delete;
    TOutputBuffer& operator=(const TOutputBuffer&) = delete;

    // The text being collected; append to it, then call LineDone.
    std::string& Line() { return Text; }
    // Ends the current line and writes out when enough has gathered.
    void LineDone() {
        Text.push_back('\n');
        if (Text.size() >= FlushSize)
            Flush();
    }
    void Flush();
    // False once a write failed (a closed pipe, a full disk).
    bool Good() const { return Ok; }

private:
    std::FILE* Stream;
    size_t FlushSize;
    std::string Text;
    bool Ok = true;
};

} // namespace orvalin::cli
