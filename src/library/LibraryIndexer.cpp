#include "library/LibraryIndexer.h"

#include "app/DemoList.h"
#include "app/DemoReading.h"
#include "app/ParallelWork.h"
#include "library/Library.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace orvalin {

std::vector<std::string> FindDemosBelow(const std::vector<std::string>& folders, const std::atomic<bool>* stop,
                                        std::vector<std::string>* walked) {
    std::vector<std::string> demos;
    for (const std::string& folder : folders) {
        std::error_code error;
        const fs::path root = fs::absolute(folder, error).lexically_normal();
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
        if (walked && !error)
            walked->push_back(root.string());
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (stop && stop->load())
                return demos;
            std::error_code kind;
            if (IsDemoFileName(it->path().filename().string()) && it->is_regular_file(kind))
                demos.push_back(it->path().string());
            else if (walked && it->is_directory(kind) && !it->is_symlink(kind))
                walked->push_back(it->path().string());
        }
    }
    std::sort(demos.begin(), demos.end());
    demos.erase(std::unique(demos.begin(), demos.end()), demos.end());
    return demos;
}

TIndexResult IndexDemos(const std::string& libraryPath, const std::vector<std::string>& demos,
                        const TIndexOptions& options, const std::function<void(const TIndexProgress&)>& progress,
                        const std::atomic<bool>* stop) {
    TIndexResult result;
    // Opened once first, so that an unusable file is set aside before the threads open it.
    TLibrary{libraryPath};
    std::mutex lock;
    size_t done = 0;
    const auto finish = [&](const std::string* failure, bool read) {
        std::lock_guard guard(lock);
        if (failure)
            result.Failures.push_back(*failure);
        else if (read)
            ++result.Read;
        else
            ++result.Known;
        ++done;
        if (progress)
            progress(TIndexProgress{done, demos.size()});
    };
    // Connections are kept for the next demo of any thread: one per thread at most.
    std::vector<std::unique_ptr<TLibrary>> idle;
    const auto take = [&]() {
        std::lock_guard guard(lock);
        if (idle.empty())
            return std::unique_ptr<TLibrary>();
        std::unique_ptr<TLibrary> library = std::move(idle.back());
        idle.pop_back();
        return library;
    };
    RunOnThreads(demos.size(), options.Jobs, [&](size_t i) {
        if (stop && stop->load())
            return;
        const std::string& path = demos[i];
        std::unique_ptr<TLibrary> library = take();
        try {
            if (!library)
                library = std::make_unique<TLibrary>(libraryPath);
            if (library->Lookup(path, ReadDemoFileStamp(path))) {
                finish(nullptr, false);
            } else {
                library->Store(ReadDemoSummary(DemoRowOfFile(path), options.Decoding));
                finish(nullptr, true);
            }
        } catch (const std::exception& e) {
            const std::string failure = path + ": " + e.what();
            finish(&failure, false);
        }
        if (library) {
            std::lock_guard guard(lock);
            idle.push_back(std::move(library));
        }
    });
    result.Stopped = stop && stop->load();
    return result;
}

} // namespace orvalin
