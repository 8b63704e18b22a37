#include "gui/ShellTreeView.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMenu>
#include <QUrl>

namespace orvalin {

TShellTreeView::TShellTreeView(QWidget* parent)
    : QTreeView(parent)
{
    Files = new QFileSystemModel(this);
    Files->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    // Renaming in place goes through the model; drops copy, they never move.
    Files->setReadOnly(false);
    Files->setRootPath(QDir::rootPath());
    setModel(Files);
    for (int column = 1; column < Files->columnCount(); ++column)
        hideColumn(column);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setAutoExpandDelay(2000);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { ReportCurrent(); });
    // Renaming the selected folder (or one above it) moves its demos: list
    // them again under their new paths.
    connect(Files, &QFileSystemModel::fileRenamed, this,
            [this](const QString& folder, const QString& oldName, const QString&) {
                const QString old = QDir(folder).filePath(oldName);
                if (LastReported == old || LastReported.startsWith(old + '/'))
                    QMetaObject::invokeMethod(this, [this] { ReportCurrent(); }, Qt::QueuedConnection);
            });
    expand(Files->index(QDir::rootPath()));
    Reveal(QDir::homePath());
}

bool TShellTreeView::SetStartFolder(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        return false;
    const QModelIndex index = Files->index(info.absoluteFilePath());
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
    QModelIndex index = Files->index(path);
    if (!index.isValid())
        return;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    scrollTo(index);
}

QString TShellTreeView::SelectedFolder() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? Files->filePath(index) : QString();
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
    const QString path = Files->filePath(index);
    QMenu menu(this);
    menu.addAction(tr("&Open"), this, [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    QAction* rename = menu.addAction(tr("Re&name"), this, [this, index] { edit(index); });
    rename->setEnabled(index.parent().isValid() && QFileInfo(path).isWritable());
    menu.addSeparator();
    menu.addAction(tr("Go to &Home Folder"), this, [this] { SetStartFolder(QDir::homePath()); });
    menu.exec(event->globalPos());
}

} // namespace orvalin
