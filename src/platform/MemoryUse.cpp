/*
 * Asks the system how much physical memory the machine has and how much this process holds: Win32
 * calls on Windows, sysconf and /proc elsewhere, with 0 for any failed query. The heap is trimmed
 * only under glibc; elsewhere ReturnFreeMemory does nothing.
 */
#include "platform/MemoryUse.h"

#ifdef _WIN32
#define PSAPI_VERSION 2 // GetProcessMemoryInfo from kernel32: no psapi library
#include <windows.h>
#include <psapi.h>
#else
#include <cstdio>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvalin {

#ifdef _WIN32

int64_t PhysicalMemoryBytes() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? static_cast<int64_t>(status.ullTotalPhys) : 0;
}

int64_t ResidentMemoryBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
               ? static_cast<int64_t>(counters.WorkingSetSize)
               : 0;
}

#else

int64_t PhysicalMemoryBytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // The product is taken in 64 bits: 4,194,304 pages of 4096 bytes gives 17,179,869,184, which
    // overflows a 32-bit long.
    return pages > 0 && pageSize > 0 ? static_cast<int64_t>(pages) * pageSize : 0;
}

int64_t ResidentMemoryBytes() {
    // The second number of statm: resident pages.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    long long size = 0;
    long long resident = 0;
    const int read = std::fscanf(statm, "%lld %lld", &size, &resident);
    std::fclose(statm);
    // Unless both numbers were read, the result is 0; the resident pages are multiplied by the
    // page size.
    return read == 2 ? resident * ::sysconf(_SC_PAGESIZE) : 0;
}

#endif

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

} // namespace orvalin
