/*
 * Scans one folder for demos on a worker thread. Each entry, with its full path, is handed to the
 * user-interface thread through Synchronize, and the done callback runs at the end, unless the
 * thread was terminated.
 */
#include "gui/SearchThread.h"

#include "platform/PathParts.h"

namespace orvalin {

namespace {
constexpr char kMaskTail[] = "*.dem";
}

std::string MakeSearchMask(const std::string& folder)
{
    return folder + PathSeparator + kMaskTail;
}

TSearchThread::TSearchThread(TAppendDemoRow appendDemoRow, TScanDone scanDone)
    : AppendDemoRow(std::move(appendDemoRow)), ScanDone(std::move(scanDone))
{
}

TSearchThread::~TSearchThread()
{
    if (Started()) {
        Terminate();
        WaitFor();
    }
}

std::string TSearchThread::SearchFolder() const
{
    return FolderPart(SearchMask);
}

void TSearchThread::Execute()
{
    const std::string folder = SearchFolder();
    ScanDemoFolder(folder, [&](const TDemoFileEntry& found) {
        if (Terminated())
            return false;
        TDemoFileEntry file = found;
        file.Path = folder + file.Name;
        // The hand-over is awaited, so capturing the local copy by reference stays valid while the
        // row is appended.
        Synchronize([&] {
            // Told to stop after this row was queued: the list belongs to
            // another folder by now.
            if (!Terminated())
                AppendDemoRow(file);
        });
        // Returning false ends the folder scan early once the thread is told to stop.
        return !Terminated();
    });
    Synchronize([&] {
        if (!Terminated())
            ScanDone();
    });
}

} // namespace orvalin
