#include "gui/SearchThread.h"

namespace orvalin {

namespace {
constexpr char kMaskTail[] = "/*.dem";
}

std::string MakeSearchMask(const std::string& folder)
{
    return folder + kMaskTail;
}

TSearchThread::TSearchThread(TAppendDemoRow appendDemoRow, TScanDone scanDone)
    : AppendDemoRow(std::move(appendDemoRow)), ScanDone(std::move(scanDone))
{
}

std::string TSearchThread::SearchFolder() const
{
    const size_t slash = SearchMask.find_last_of('/');
    return slash == std::string::npos ? std::string() : SearchMask.substr(0, slash + 1);
}

void TSearchThread::Execute()
{
    const std::string folder = SearchFolder();
    ScanDemoFolder(folder, [&](const TDemoFileEntry& found) {
        if (Terminated())
            return false;
        TDemoFileEntry file = found;
        file.Path = folder + file.Name;
        Synchronize([&] {
            // Told to stop after this row was queued: the list belongs to
            // another folder by now.
            if (!Terminated())
                AppendDemoRow(file);
        });
        return !Terminated();
    });
    Synchronize([&] {
        if (!Terminated())
            ScanDone();
    });
}

} // namespace orvalin
