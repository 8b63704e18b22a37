// The listed folder is watched while it is shown: the game writes demos while
// Orvalin runs, and new, removed or grown demos update the list without a
// new scan that would clear it. F5 looks at the folder at once.

#include "gui/MainForm.h"

#include "app/folder/DemoFolderChanges.h"
#include "gui/DemoListView.h"
#include "gui/QtText.h"
#include "gui/SearchThread.h"

#include <QFileSystemWatcher>
#include <QLocale>
#include <QTimer>

namespace orvalin {
namespace {

// Changes come in bursts (a demo being written, a copy of many files): one
// look at the folder once they have settled.
constexpr int kSettleMs = 300;

} // namespace

void TMainForm::WatchListedFolder()
{
    if (!FolderWatch) {
        FolderWatch = new QFileSystemWatcher(this);
        FolderSettle = new QTimer(this);
        FolderSettle->setSingleShot(true);
        FolderSettle->setInterval(kSettleMs);
        connect(FolderSettle, &QTimer::timeout, this, &TMainForm::StartFolderRefresh);
        // The folder tells of names that come and go; its files of what is written into them.
        connect(FolderWatch, &QFileSystemWatcher::directoryChanged, FolderSettle, qOverload<>(&QTimer::start));
        connect(FolderWatch, &QFileSystemWatcher::fileChanged, FolderSettle, qOverload<>(&QTimer::start));
    }
    FolderSettle->stop();
    RefreshAgain = false;
    if (Refresh) {
        Refresh->Terminate();
        StoppedScans.push_back(std::move(Refresh));
    }
    const QStringList watched = FolderWatch->files() + FolderWatch->directories();
    if (!watched.isEmpty())
        FolderWatch->removePaths(watched);
    FolderWatch->addPath(Folder);
}

void TMainForm::WatchListedFiles()
{
    if (!FolderWatch)
        return;
    QStringList files;
    const QStringList watched = FolderWatch->files();
    for (const auto& [path, stamp] : ListedStamps) {
        const QString file = PathToQString(path);
        if (!watched.contains(file))
            files.append(file);
    }
    if (!files.isEmpty())
        FolderWatch->addPaths(files);
}

void TMainForm::ScanforDemos1Click()
{
    if (FolderSettle)
        FolderSettle->stop();
    StartFolderRefresh();
}

void TMainForm::StartFolderRefresh()
{
    if (Folder.isEmpty() || Closed)
        return;
    // The scan that lists the folder sees the change itself.
    if (Search && !Search->Finished()) {
        FolderSettle->start();
        return;
    }
    if (Refresh && !Refresh->Finished()) {
        RefreshAgain = true;
        return;
    }
    if (Refresh)
        StoppedScans.push_back(std::move(Refresh));
    ReapScans();
    RefreshFound.clear();
    Refresh = std::make_unique<TSearchThread>([this](const TDemoFileEntry& file) { RefreshFound.push_back(file); },
                                              [this] { FolderRefreshDone(); });
    Refresh->SearchMask = MakeSearchMask(PathFromQString(Folder));
    Refresh->Start();
}

void TMainForm::FolderRefreshDone()
{
    const TDemoFolderChanges changes = CompareDemoFolder(ListedStamps, RefreshFound);
    RefreshFound.clear();
    for (const std::string& path : changes.Removed) {
        const int row = ListView1->FindRowByPath(path);
        if (row >= 0)
            RemoveDemoRow(row);
        ListedStamps.erase(path);
        if (FolderWatch)
            FolderWatch->removePath(PathToQString(path));
    }
    const std::string separator = QLocale().groupSeparator().toStdString();
    for (const TDemoFileEntry& file : changes.Changed) {
        const int row = ListView1->FindRowByPath(file.Path);
        if (row >= 0)
            ListView1->SetCell(row, TDemoListView::SizeColumn, FormatDemoSize(file.Size, separator));
        ListedStamps[file.Path] = StampOf(file);
    }
    for (const TDemoFileEntry& file : changes.Added)
        AppendDemoRow(file);
    if (!changes.Added.empty()) {
        ListView1->SortByColumn(SortColumn);
        WatchListedFiles();
    }
    emit FolderRefreshed();
    if (RefreshAgain) {
        RefreshAgain = false;
        FolderSettle->start();
    }
}

void TMainForm::RemoveDemoRow(int row)
{
    const std::string path = ListView1->RowPath(row);
    ReleaseDemoFile(path);
    ListView1->removeRow(row);
    ListedStamps.erase(path);
    ForgetUnlistedDemo();
}

void TMainForm::ReleaseDemoFile(const std::string& path)
{
    const THLDemoFile* file = Presenter.DemoFile();
    if (file && file->FileName == path)
        StopDemoReading();
}

} // namespace orvalin
