// orvalin-read-once READING FILE: one reading (a_plain_read, b_inline,
// c_threaded, d_presenter, full_inline, ...) in a fresh process, so that its
// peak resident memory belongs to that reading alone. Prints one line:
//   reading=... bytes=... frames=... seconds=... cpu_seconds=... peak_rss_kb=...
#include "Readings.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

using namespace orvalin::bench;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s READING FILE\n", argv[0]);
        return 2;
    }
    for (const TReadingInfo& info : kReadings) {
        if (std::strcmp(info.Name, argv[1]) != 0)
            continue;
        const auto start = std::chrono::steady_clock::now();
        const TReadResult result = RunReading(info.Reading, argv[2]);
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        std::printf("reading=%s bytes=%lld frames=%lld seconds=%.3f cpu_seconds=%.3f peak_rss_kb=%ld%s%s\n",
                    info.Name, static_cast<long long>(result.Bytes), static_cast<long long>(result.Frames),
                    seconds.count(), cpu, usage.ru_maxrss, result.Failure.empty() ? "" : " failure=", result.Failure.c_str());
        return result.Failure.empty() ? 0 : 1;
    }
    std::fprintf(stderr, "unknown reading %s\n", argv[1]);
    return 2;
}
