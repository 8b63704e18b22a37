#include "gui/ShellTreeView.h"

#include "gui/FolderRootsModel.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QUrl>

namespace orvalin {

TShellTreeView::TShellTreeView(QWidget* parent)
    : QTreeView(parent)
{
    Files = new TFolderRootsModel(QDir::homePath(), this);
    setModel(Files);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Drops copy, they never move.
    setDefaultDropAction(Qt::CopyAction);
    setAutoExpandDelay(2000);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    // A folder opened before the tree was laid out (the way to the start
    // folder) lists its subfolders too, not only the one on the way.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (model()->canFetchMore(index))
            model()->fetchMore(index);
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { ReportCurrent(); });
    // Renaming the selected folder (or one above it) moves its demos: list
    // them again under their new paths.
    // The selection follows the folder to its new name, also when the row was
    // removed first and the selection fell back to the folder above.
    connect(Files, &TFolderRootsModel::FolderRenamed, this,
            [this](const QString& folder, const QString& oldName, const QString& newName) {
                const QString old = QDir(folder).filePath(oldName);
                for (const QString& reported : {LastReported, RemovedReported}) {
                    if (reported != old && !reported.startsWith(old + '/'))
                        continue;
                    const QString moved = QDir(folder).filePath(newName) + reported.mid(old.size());
                    RemovedReported.clear();
                    QMetaObject::invokeMethod(this, [this, moved] { SetStartFolder(moved); },
                                              Qt::QueuedConnection);
                    return;
                }
            });
    expand(Files->index(TFolderRootsModel::HomeRoot, 0));
}

QModelIndex TShellTreeView::IndexOf(const QString& path) const
{
    return Files->IndexOf(path);
}

bool TShellTreeView::SetStartFolder(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        return false;
    const QModelIndex index = Files->IndexOf(info.absoluteFilePath());
    if (!index.isValid())
        return false;
    Reveal(info.absoluteFilePath());
    if (currentIndex() == index) {
        // The same folder again: report it anyway, as a fresh choice would.
        ReportCurrent();
        return true;
    }
    setCurrentIndex(index);
    return true;
}

void TShellTreeView::Reveal(const QString& path)
{
    const QModelIndex index = Files->IndexOf(path);
    if (!index.isValid())
        return;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    scrollTo(index);
}

QString TShellTreeView::SelectedFolder() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? Files->FilePath(index) : QString();
}

void TShellTreeView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // Is the selected folder in one of the rows going (or below one)?
    for (QModelIndex at = currentIndex(); at.isValid(); at = at.parent()) {
        if (at.parent() == parent && at.row() >= start && at.row() <= end) {
            RemovedReported = LastReported;
            break;
        }
    }
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

void TShellTreeView::ReportCurrent()
{
    const QString path = SelectedFolder();
    if (path.isEmpty())
        return;
    LastReported = path;
    emit FolderSelected(path);
}

void TShellTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    const QString path = Files->FilePath(index);
    QMenu menu(this);
    menu.addAction(tr("&Open"), this, [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    QAction* rename = menu.addAction(tr("Re&name"), this, [this, index] { edit(index); });
    rename->setEnabled(index.parent().isValid() && QFileInfo(path).isWritable());
    menu.addSeparator();
    menu.addAction(tr("Go to &Home Folder"), this, [this] { SetStartFolder(QDir::homePath()); });
    menu.exec(event->globalPos());
}

} // namespace orvalin
