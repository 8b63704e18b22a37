#include "gui/MainForm.h"

#include "gui/DemoListView.h"
#include "gui/QtText.h"
#include "gui/SearchThread.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace orvalin {

void TMainForm::ShellTreeView1FolderSelected(const QString& path)
{
    // A virtual folder (none on this system, but a vanished one) keeps the list.
    if (!QFileInfo(path).isDir())
        return;
    StopDemoReading();
    StopScan();
    ReapScans();
    ListView1->setRowCount(0);
    ListedStamps.clear();
    // A demo of another folder is not listed again: its details go now.
    if (const THLDemoFile* file = Presenter.DemoFile();
        file && QFileInfo(PathToQString(file->FileName)).absolutePath() != QFileInfo(path).absoluteFilePath())
        ForgetUnlistedDemo();
    Folder = path;
    WatchListedFolder();

    Search = std::make_unique<TSearchThread>(
        [this](const TDemoFileEntry& file) { AppendDemoRow(file); }, [this] { ScanDone(); });
    Search->SearchMask = MakeSearchMask(PathFromQString(path));
    Search->Start();
}

void TMainForm::AppendDemoRow(const TDemoFileEntry& file)
{
    const std::string separator = QLocale().groupSeparator().toStdString();
    TDemoListRow row = MakeDemoListRow(file, separator);
    row.Path = file.Path;
    // A demo read earlier in this run, unchanged since, shows what was read.
    std::optional<TDemoRowCells> cells = Readings.Find(file.Path, StampOf(file));
    // Else what an earlier run or orvalin-cli read of it, when the library knows it unchanged.
    if (!cells && KnownDemos)
        cells = KnownDemos->Find(file.Path, StampOf(file));
    if (cells)
        PutCellsInRow(*cells, row);
    const int index = ListView1->AppendRow(row);
    if (cells)
        ListView1->SetPicture(index, cells->Picture);
    ListedStamps[file.Path] = StampOf(file);
}

void TMainForm::ScanDone()
{
    ListView1->SortByColumn(SortColumn);
    WatchListedFiles();
    ForgetUnlistedDemo();
    if (!PendingSelection.isEmpty()) {
        const int row = ListView1->FindRowByPath(PathFromQString(PendingSelection));
        PendingSelection.clear();
        if (row >= 0) {
            ListView1->selectRow(row);
            ListView1->scrollToItem(ListView1->item(row, 0));
        }
    }
    emit ScanFinished();
}

void TMainForm::StopScan()
{
    if (Search) {
        Search->Terminate();
        StoppedScans.push_back(std::move(Search));
    }
}

void TMainForm::ReapScans()
{
    std::erase_if(StoppedScans, [](const std::unique_ptr<TSearchThread>& scan) {
        return scan->Finished();
    });
}

void TMainForm::ListView1ColumnClick(int column)
{
    SortColumn = column;
    ListView1->SortByColumn(SortColumn);
}

void TMainForm::ForgetUnlistedDemo()
{
    const THLDemoFile* file = Presenter.DemoFile();
    if (!file || ListView1->FindRowByPath(file->FileName) >= 0)
        return;
    Presenter.Forget();
    ReadingPath.clear();
    ReadingStamp.reset();
}

void TMainForm::StopDemoReading()
{
    Presenter.StopReading();
}

} // namespace orvalin
