#pragma once
// How much memory the machine has and the program holds, and handing freed
// memory back to the system.

#include <cstdint>

namespace orvalin {

// The machine's physical memory in bytes (0 when the system does not say).
int64_t PhysicalMemoryBytes();
// The memory this process holds in physical pages now, in bytes (0 when the
// system does not say).
int64_t ResidentMemoryBytes();
// Gives the memory that the heap holds free back to the system (after a large
// reading's objects have gone), where the heap can.
void ReturnFreeMemory();

} // namespace orvalin
