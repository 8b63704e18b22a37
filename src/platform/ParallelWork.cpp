/*
 * The worker threads and the calling thread share one atomic counter, and each takes the next
 * index until all are taken.
 */
#include "platform/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace orvalin {

void RunOnThreads(size_t count, unsigned jobs, const std::function<void(size_t)>& work) {
    std::atomic<size_t> next{0};
    const auto worker = [&]() {
        // Each next++ hands out its index to exactly one thread.
        for (size_t i = next++; i < count; i = next++)
            work(i);
    };
    const unsigned wanted = jobs > 0 ? jobs : std::max(1u, std::thread::hardware_concurrency());
    // jobs 8 with count 3 gives 3 workers, 2 new threads; count 0 leaves only the caller, which
    // finds nothing.
    const size_t workers = std::min<size_t>(wanted, std::max<size_t>(count, 1));
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i)
        threads.emplace_back(worker);
    worker();
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace orvalin
