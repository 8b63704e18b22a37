#pragma once
// The folder scan: lists the demos of one folder on its own thread, exactly as
// the command line's list does, and hands each found file to the
// user-interface thread, waiting for each hand-over, then asks for the final
// sort. A scan told to stop hands over nothing more: a call already queued
// sees the flag on the user-interface thread and drops its row.

#include "app/folder/DemoList.h"
#include "platform/Thread.h"

#include <functional>
#include <string>

namespace orvalin {

class TSearchThread : public TThread {
public:
    // Both run on the user-interface thread.
    using TAppendDemoRow = std::function<void(const TDemoFileEntry& file)>;
    using TScanDone = std::function<void()>;

    TSearchThread(TAppendDemoRow appendDemoRow, TScanDone scanDone);
    // Stops and awaits the scan here, while Execute is still there to run: a
    // scan destroyed just after its start must not reach a destroyed Execute.
    ~TSearchThread() override;

    // The folder followed by the separator and "*.dem".
    std::string SearchMask;
    // The folder part of the mask, separator included.
    std::string SearchFolder() const;

protected:
    void Execute() override;

private:
    TAppendDemoRow AppendDemoRow;
    TScanDone ScanDone;
};

// The search mask of a folder: the separator is added even after one.
std::string MakeSearchMask(const std::string& folder);

} // namespace orvalin
