/*
 * Presents two QFileSystemModel sources as a single tree for a view. A top row has internal id 0
 * and its row number names its root. Every deeper item carries id n, meaning Mappings[n-1], which
 * records that item's root and its source parent. ToSource and FromSource translate between the
 * two index spaces, and MappingOf creates ids on demand, keyed by root and source parent. Connect
 * forwards each source's row, data, layout, reset and rename signals, keeping only those inside
 * that root's subtree.
 */
#include "gui/FolderRootsModel.h"

#include <QDir>
#include <QFileSystemModel>

namespace orvalin {

TFolderRootsModel::TFolderRootsModel(const QString& homePath, QObject* parent)
    : QAbstractItemModel(parent)
{
    // The home path is made absolute so IndexOf's prefix test compares paths of the same form.
    TopPaths[HomeRoot] = QDir(homePath).absolutePath();
    TopPaths[FileSystemRoot] = QDir::rootPath();
    for (int root = 0; root < RootCount; ++root) {
        auto* files = new QFileSystemModel(this);
        // Only directories and drives are listed, without "." and "..".
        files->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
        // Renaming in place goes through the model.
        files->setReadOnly(false);
        // Tops[root] is taken after setRootPath so the top's index exists, and it is kept
        // persistent so it follows the source's changes.
        files->setRootPath(TopPaths[root]);
        Sources[root] = files;
        Tops[root] = files->index(TopPaths[root]);
        // Connect reads Sources[root], so it must run after that entry is set.
        Connect(root);
    }
}

QModelIndex TFolderRootsModel::IndexOf(const QString& path) const
{
    // The trailing '/' stops a sibling with the same prefix from matching: for home "/home/ana",
    // "/home/anabel/x" fails the test and is looked up under the file-system root, while the home
    // path itself maps to the Home top item.
    const QString absolute = QDir(path).absolutePath();
    const QString& home = TopPaths[HomeRoot];
    const int root = (absolute == home || absolute.startsWith(home + '/')) ? HomeRoot : FileSystemRoot;
    return FromSource(root, Sources[root]->index(absolute));
}

QString TFolderRootsModel::FilePath(const QModelIndex& index) const
{
    // Returns an empty string for an invalid index or one whose source has gone.
    int root = 0;
    const QModelIndex source = ToSource(index, &root);
    return source.isValid() ? Sources[root]->filePath(source) : QString();
}

// Even when the returned index is invalid, *root is set. Top rows beyond RootCount, and items
// whose stored source parent has been removed, yield an invalid index.
QModelIndex TFolderRootsModel::ToSource(const QModelIndex& index, int* root) const
{
    if (!index.isValid())
        return {};
    const quintptr id = index.internalId();
    if (id == 0) {
        if (root)
            *root = index.row();
        return index.row() < RootCount ? QModelIndex(Tops[index.row()]) : QModelIndex();
    }
    const TMapping& mapping = Mappings[id - 1];
    if (root)
        *root = mapping.Root;
    if (!mapping.SourceParent.isValid())
        return {};
    return Sources[mapping.Root]->index(index.row(), index.column(), mapping.SourceParent);
}

// Compares internal pointers, which identify a file-system node whatever the column. Under
// FileSystemRoot every valid index reaches the top, while under HomeRoot only the home subtree
// does.
bool TFolderRootsModel::InTree(int root, const QModelIndex& source) const
{
    for (QModelIndex up = source; up.isValid(); up = up.parent())
        if (up.internalPointer() == Tops[root].internalPointer())
            return true;
    return false;
}

// Ids start at 1 so that 0 stays free for the top items: the first mapping sits at Mappings[0] and
// gets id 1. Mappings only grow until a reset, so an id handed out in an index can always be
// decoded.
quintptr TFolderRootsModel::MappingOf(int root, const QModelIndex& sourceParent) const
{
    const QPair<int, const void*> key(root, sourceParent.internalPointer());
    const auto found = MappingIds.constFind(key);
    if (found != MappingIds.cend()) {
        TMapping& mapping = Mappings[found.value() - 1];
        // A node freed and another made at its address: point the id at the new one.
        if (mapping.SourceParent != sourceParent.siblingAtColumn(0))
            mapping.SourceParent = sourceParent.siblingAtColumn(0);
        return found.value();
    }
    Mappings.push_back(TMapping{root, QPersistentModelIndex(sourceParent.siblingAtColumn(0))});
    const quintptr id = Mappings.size();
    MappingIds.insert(key, id);
    return id;
}

// Only column 0 is mapped, matching columnCount. A source that is the top itself becomes top row
// root; any other source becomes its row under its parent's mapping.
QModelIndex TFolderRootsModel::FromSource(int root, const QModelIndex& source) const
{
    if (!source.isValid() || source.column() != 0 || !InTree(root, source))
        return {};
    if (source.internalPointer() == Tops[root].internalPointer())
        return createIndex(root, 0, quintptr(0));
    return createIndex(source.row(), 0, MappingOf(root, source.parent()));
}

// At the top level only rows 0 and 1 exist. Deeper rows are checked against the source's current
// row count.
QModelIndex TFolderRootsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0)
        return {};
    if (!parent.isValid())
        return row < RootCount ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    int root = 0;
    const QModelIndex sourceParent = ToSource(parent, &root);
    if (!sourceParent.isValid() || row >= Sources[root]->rowCount(sourceParent))
        return {};
    return createIndex(row, 0, MappingOf(root, sourceParent));
}

// Mapping the stored source parent back gives the top item when that parent is the top itself.
QModelIndex TFolderRootsModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    const TMapping& mapping = Mappings[child.internalId() - 1];
    return FromSource(mapping.Root, mapping.SourceParent);
}

int TFolderRootsModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return RootCount;
    int root = 0;
    const QModelIndex source = ToSource(parent, &root);
    return source.isValid() ? Sources[root]->rowCount(source) : 0;
}

int TFolderRootsModel::columnCount(const QModelIndex&) const
{
    return 1;
}

// The invisible root always has the two top items.
bool TFolderRootsModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return true;
    int root = 0;
    const QModelIndex source = ToSource(parent, &root);
    return source.isValid() && Sources[root]->hasChildren(source);
}

// Forwarded so the view can make the source load a folder's entries when it is expanded.
bool TFolderRootsModel::canFetchMore(const QModelIndex& parent) const
{
    int root = 0;
    const QModelIndex source = ToSource(parent, &root);
    return source.isValid() && Sources[root]->canFetchMore(source);
}

void TFolderRootsModel::fetchMore(const QModelIndex& parent)
{
    int root = 0;
    const QModelIndex source = ToSource(parent, &root);
    if (source.isValid())
        Sources[root]->fetchMore(source);
}

QVariant TFolderRootsModel::data(const QModelIndex& index, int role) const
{
    int root = 0;
    const QModelIndex source = ToSource(index, &root);
    if (!source.isValid())
        return {};
    // The home top shows "Home" instead of its folder name, and both tops show their full path in
    // native form as a tooltip.
    if (index.internalId() == 0 && root == HomeRoot && role == Qt::DisplayRole)
        return tr("Home");
    if (index.internalId() == 0 && role == Qt::ToolTipRole)
        return QDir::toNativeSeparators(TopPaths[root]);
    return Sources[root]->data(source, role);
}

bool TFolderRootsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    int root = 0;
    const QModelIndex source = ToSource(index, &root);
    // Top items are refused; any other item is renamed by the source model, which was made
    // writable for this.
    return index.internalId() != 0 && source.isValid() && Sources[root]->setData(source, value, role);
}

Qt::ItemFlags TFolderRootsModel::flags(const QModelIndex& index) const
{
    int root = 0;
    const QModelIndex source = ToSource(index, &root);
    if (!source.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Sources[root]->flags(source);
    // The two top items are not renamed.
    if (index.internalId() == 0)
        flags &= ~Qt::ItemIsEditable;
    return flags;
}

// Both sources are file-system models built the same way, so either gives the same types.
QStringList TFolderRootsModel::mimeTypes() const
{
    return Sources[FileSystemRoot]->mimeTypes();
}

QMimeData* TFolderRootsModel::mimeData(const QModelIndexList& indexes) const
{
    // root ends as the root of the last index that mapped, and all mapped sources go to that
    // model. The result is null when no index maps.
    QModelIndexList sources;
    int root = 0;
    for (const QModelIndex& index : indexes) {
        const QModelIndex source = ToSource(index, &root);
        if (source.isValid())
            sources.append(source);
    }
    return sources.isEmpty() ? nullptr : Sources[root]->mimeData(sources);
}

// The drop target is resolved to its source folder; a top item resolves to that root's top folder.
bool TFolderRootsModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                        const QModelIndex& parent) const
{
    int root = 0;
    const QModelIndex source = ToSource(parent, &root);
    return source.isValid() && Sources[root]->canDropMimeData(data, action, row, column, source);
}

bool TFolderRootsModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                     const QModelIndex& parent)
{
    int root = 0;
    const QModelIndex source = ToSource(parent, &root);
    return source.isValid() && Sources[root]->dropMimeData(data, action, row, column, source);
}

Qt::DropActions TFolderRootsModel::supportedDropActions() const
{
    return Sources[FileSystemRoot]->supportedDropActions();
}

void TFolderRootsModel::Connect(int root)
{
    QFileSystemModel* files = Sources[root];
    // Every handler tests InTree, so changes in the home source above the home folder are ignored.
    // Each begin call and its end call test the same parent, so they stay paired.
    connect(files, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this, root](const QModelIndex& parent, int first, int last) {
                if (InTree(root, parent))
                    beginInsertRows(FromSource(root, parent), first, last);
            });
    connect(files, &QAbstractItemModel::rowsInserted, this, [this, root](const QModelIndex& parent) {
        if (InTree(root, parent))
            endInsertRows();
    });
    connect(files, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, root](const QModelIndex& parent, int first, int last) {
                if (InTree(root, parent))
                    beginRemoveRows(FromSource(root, parent), first, last);
            });
    connect(files, &QAbstractItemModel::rowsRemoved, this, [this, root](const QModelIndex& parent) {
        if (InTree(root, parent))
            endRemoveRows();
    });
    // Only changes that start in column 0 are forwarded, with the range narrowed to column 0.
    connect(files, &QAbstractItemModel::dataChanged, this,
            [this, root](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                if (topLeft.column() != 0)
                    return;
                const QModelIndex first = FromSource(root, topLeft);
                const QModelIndex last = FromSource(root, bottomRight.siblingAtColumn(0));
                if (first.isValid() && last.isValid())
                    emit dataChanged(first, last, roles);
            });
    // Saves every persistent proxy index together with a persistent source index that follows the
    // source's reordering. Entries of the other root are stored invalid, and LayoutRoot records
    // which source is changing.
    connect(files, &QAbstractItemModel::layoutAboutToBeChanged, this, [this, root] {
        emit layoutAboutToBeChanged();
        LayoutRoot = root;
        LayoutProxies = persistentIndexList();
        LayoutSources.clear();
        for (const QModelIndex& proxy : LayoutProxies) {
            int itsRoot = 0;
            LayoutSources.append(QPersistentModelIndex(ToSource(proxy, &itsRoot)));
            if (itsRoot != root)
                LayoutSources.last() = QPersistentModelIndex(); // untouched: kept below
        }
    });
    // A layout change from a source other than the one recorded is ignored. Top items are skipped
    // because their rows never move, and each kept index is moved to where its source now sits.
    connect(files, &QAbstractItemModel::layoutChanged, this, [this, root] {
        if (LayoutRoot != root)
            return;
        QModelIndexList from, to;
        for (qsizetype i = 0; i < LayoutProxies.size(); ++i) {
            if (LayoutProxies[i].internalId() == 0)
                continue;
            int itsRoot = 0;
            ToSource(LayoutProxies[i], &itsRoot);
            if (itsRoot != root)
                continue;
            from.append(LayoutProxies[i]);
            to.append(FromSource(root, LayoutSources[i]));
        }
        changePersistentIndexList(from, to);
        LayoutProxies.clear();
        LayoutSources.clear();
        LayoutRoot = -1;
        emit layoutChanged();
    });
    connect(files, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(files, &QAbstractItemModel::modelReset, this, [this] {
        // After a reset the stored source parents no longer hold, so all mappings are dropped and
        // ids start again at 1.
        Mappings.clear();
        MappingIds.clear();
        endResetModel();
    });
    // The source's rename signal passes straight through with its folder, old name and new name.
    connect(files, &QFileSystemModel::fileRenamed, this, &TFolderRootsModel::FolderRenamed);
}

} // namespace orvalin
