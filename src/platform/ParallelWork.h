#pragma once
// Work on many items spread over threads: one item at a time per thread, the
// next free item taken as each finishes (demos differ a lot in size).

#include <cstddef>
#include <functional>

namespace orvalin {

// Calls work(i) for every i below count on jobs threads (0: one per core,
// never more threads than items), the calling thread being one of them;
// returns when every call has returned.
void RunOnThreads(size_t count, unsigned jobs, const std::function<void(size_t)>& work);

} // namespace orvalin
