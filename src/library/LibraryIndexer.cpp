#include "library/LibraryIndexer.h"

#include "app/folder/DemoList.h"
#include "app/reading/DemoSummary.h"
#include "platform/ParallelWork.h"
#include "library/Library.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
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

namespace {

// Readings are written this many at a time, in one transaction: one writer
// at a time, and a commit per demo would cost more than its reading.
constexpr size_t kStoreBatch = 64;

// The stamps of the entries of the demos' folders, by path.
std::map<std::string, TDemoFileStamp> KnownStamps(TLibrary& library, const std::vector<std::string>& demos) {
    std::set<std::string> folders;
    for (const std::string& path : demos)
        folders.insert(fs::path(path).parent_path().string());
    std::map<std::string, TDemoFileStamp> known;
    for (const std::string& folder : folders)
        for (const TLibraryDemo& demo : library.EntriesOfFolder(folder))
            known.emplace(demo.Path, demo.Stamp);
    return known;
}

} // namespace

TIndexResult IndexDemos(const std::string& libraryPath, const std::vector<std::string>& demos,
                        const TIndexOptions& options, const std::function<void(const TIndexProgress&)>& progress,
                        const std::atomic<bool>* stop) {
    TIndexResult result;
    // One connection, for the look-up first and then every write; an unusable file is set aside here.
    TLibrary library{libraryPath};
    const std::map<std::string, TDemoFileStamp> known = KnownStamps(library, demos);
    std::mutex lock;   // result, done, pending
    std::mutex writer; // the connection
    size_t done = 0;
    std::vector<TDemoSummary> pending;
    // Counts a demo looked at (read, known or failed); called with lock held.
    const auto count = [&](const std::string* failure, bool read) {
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
    // Writes the readings; a batch that cannot be written fails each of its demos.
    const auto store = [&](std::vector<TDemoSummary> batch) {
        std::string error;
        try {
            library.Store(batch);
        } catch (const ELibraryError& e) {
            error = e.what();
        }
        if (error.empty())
            return;
        std::lock_guard guard(lock);
        result.Read -= batch.size();
        for (const TDemoSummary& summary : batch)
            result.Failures.push_back(summary.Path + ": " + error);
    };
    RunOnThreads(demos.size(), options.Jobs, [&](size_t i) {
        if (stop && stop->load())
            return;
        const std::string& path = demos[i];
        const std::optional<TDemoFileStamp> stamp = ReadDemoFileStamp(path);
        const auto entry = known.find(path);
        if (stamp && entry != known.end() && entry->second == *stamp) {
            std::lock_guard guard(lock);
            count(nullptr, false);
            return;
        }
        std::vector<TDemoSummary> batch;
        try {
            TDemoSummary summary = ReadDemoSummary(path, options.Decoding);
            std::lock_guard guard(lock);
            pending.push_back(std::move(summary));
            count(nullptr, true);
            if (pending.size() < kStoreBatch)
                return;
        } catch (const std::exception& e) {
            const std::string failure = path + ": " + e.what();
            std::lock_guard guard(lock);
            count(&failure, false);
            return;
        }
        // The thread that fills a batch writes it, unless another one is writing (it reads on meanwhile).
        std::unique_lock writing(writer, std::try_to_lock);
        if (!writing)
            return;
        {
            std::lock_guard guard(lock);
            batch.swap(pending);
        }
        store(std::move(batch));
    });
    // What was read before a stop is kept too.
    if (!pending.empty())
        store(std::move(pending));
    result.Stopped = stop && stop->load();
    return result;
}

} // namespace orvalin
