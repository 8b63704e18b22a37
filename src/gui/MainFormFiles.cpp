// "Delete" and "Rename" of the demo list: the selected demos go to the
// desktop's trash after a confirmation; a name edited in place renames the
// file. Both stop a reading of the file first (it is open while read), and
// the demo library follows: it forgets a demo moved to the trash and keeps a
// renamed one's entry under its new name.

#include "gui/MainForm.h"

#include "gui/DemoListView.h"
#include "gui/LibraryPanel.h"
#include "gui/QtText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>

namespace orvalin {
namespace {

QString Quoted(const QString& name)
{
    return QStringLiteral("\"%1\"").arg(name);
}

} // namespace

void TMainForm::Delete1Click()
{
    QList<int> rows;
    for (const QModelIndex& index : ListView1->selectionModel()->selectedRows())
        if (QFileInfo(PathToQString(ListView1->RowPath(index.row()))).isFile())
            rows.append(index.row());
    if (rows.isEmpty())
        return;
    const QString question =
        rows.size() == 1 ? tr("Move %1 to the trash?").arg(Quoted(ListView1->item(rows.front(), 0)->text()))
                         : tr("Move the %1 selected demos to the trash?").arg(rows.size());
    const bool confirmed =
        Options.Confirm ? Options.Confirm(question)
                        : QMessageBox::question(this, QStringLiteral("Orvalin"), question) == QMessageBox::Yes;
    if (!confirmed)
        return;
    // From the bottom up, so that the rows above keep their places.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        const std::string path = ListView1->RowPath(row);
        ReleaseDemoFile(path);
        QFile file(PathToQString(path));
        if (!file.moveToTrash()) {
            ShowMessage(tr("Could not move %1 to the trash: %2")
                            .arg(Quoted(QDir::toNativeSeparators(file.fileName())), file.errorString()));
            continue;
        }
        Readings.Forget(path);
        RemoveDemoRow(row);
        if (LibraryPanel)
            LibraryPanel->DemoRemoved(path);
    }
}

void TMainForm::Rename1Click()
{
    const int row = ListView1->SelectedRow();
    if (row < 0 || !QFileInfo(PathToQString(ListView1->RowPath(row))).isFile())
        return;
    ListView1->EditName(row);
}

void TMainForm::ListView1Edited(const QString& editedPath, const QString& typed)
{
    // A name typed without its ".dem" gets it: the list shows demos only.
    const QString name = typed.isEmpty() || typed.endsWith(QStringLiteral(".dem"), Qt::CaseInsensitive)
                             ? typed
                             : typed + QStringLiteral(".dem");
    const std::string path = PathFromQString(editedPath);
    const int row = ListView1->FindRowByPath(path);
    const QFileInfo old(editedPath);
    if (row < 0 || name == old.fileName())
        return;
    if (name.isEmpty() || name.contains('/') || name.contains(QDir::separator()) || name.startsWith('.')) {
        ShowMessage(tr("%1 cannot be the name of a demo.").arg(Quoted(name)));
        return;
    }
    const QString target = old.dir().filePath(name);
    // A name that differs only in letter case names the same file on some disks.
    if (QFileInfo::exists(target) && old.fileName().compare(name, Qt::CaseInsensitive) != 0) {
        ShowMessage(tr("A file named %1 already exists.").arg(Quoted(name)));
        return;
    }
    ReleaseDemoFile(path);
    QFile file(old.filePath());
    if (!file.rename(target)) {
        ShowMessage(tr("Could not rename %1: %2").arg(Quoted(old.fileName()), file.errorString()));
        return;
    }
    const std::string renamed = PathFromQString(target);
    Readings.Move(path, renamed);
    if (LibraryPanel)
        LibraryPanel->DemoRenamed(path, renamed);
    if (const auto stamp = ListedStamps.find(path); stamp != ListedStamps.end()) {
        ListedStamps[renamed] = stamp->second;
        ListedStamps.erase(path);
    }
    if (ReadingPath == path)
        ReadingPath = renamed;
    ListView1->SetCell(row, TDemoListView::NameColumn, FromQString(name));
    ListView1->SetRowPath(row, renamed);
    ListView1->SortByColumn(SortColumn);
    WatchListedFiles();
    // The details show the file by its new name.
    if (ListView1->SelectedRow() == ListView1->FindRowByPath(renamed))
        ListView1Change();
}

} // namespace orvalin
