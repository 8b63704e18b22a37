#pragma once
// One reading of a demo file in each of the ways the benchmarks compare: the
// plain sequential read of its bytes, the reading procedure inline and
// threaded with handlers that do nothing, and the details presenter that the
// window attaches. Shared by the Google benchmarks and the one-shot peak
// memory probe.

#include <cstdint>
#include <string>

namespace orvalin::bench {

enum class TReading {
    PlainRead,     // (a) read(2) of the file in 128 KiB pieces
    Inline,        // (b) inline mode, ten handlers that do nothing, plain decoding
    Threaded,      // (c) threaded, the owner runs hand-overs from an event loop
    ThreadedWait,  // (c') threaded, the owner runs hand-overs while waiting (WaitFor)
    Presenter,     // (d) threaded, the details presenter, event loop
    FullInline,    // full decoding, inline, handlers that do nothing
    FullPresenter, // full decoding, threaded, the details presenter, event loop (with the replay)
    FullPresenterNoReplay, // the same without the replay
};

struct TReadingInfo {
    TReading Reading;
    const char* Name;
};
inline constexpr TReadingInfo kReadings[] = {
    {TReading::PlainRead, "a_plain_read"},       {TReading::Inline, "b_inline"},
    {TReading::Threaded, "c_threaded"},          {TReading::ThreadedWait, "c_threaded_waitfor"},
    {TReading::Presenter, "d_presenter"},        {TReading::FullInline, "full_inline"},
    {TReading::FullPresenter, "full_presenter"}, {TReading::FullPresenterNoReplay, "full_presenter_noreplay"},
};

struct TReadResult {
    int64_t Bytes = 0;
    int64_t Frames = 0;   // frames kept by the reading (0 for the plain read)
    std::string Failure;  // why the reading ended early; empty when it completed
};

TReadResult RunReading(TReading reading, const std::string& path);

} // namespace orvalin::bench
