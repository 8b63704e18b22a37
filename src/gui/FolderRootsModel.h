#pragma once
// The folder tree's model: two top items, the user's home and the file-system
// root, each the top of a file-system model of its own (folders only), so that
// the home folder can be both a top item and a folder under the root. Every
// other item is the source model's own item, forwarded as it is.

#include <QAbstractItemModel>
#include <QHash>
#include <QPersistentModelIndex>
#include <QString>

#include <vector>

class QFileSystemModel;

namespace orvalin {

class TFolderRootsModel : public QAbstractItemModel {
    Q_OBJECT
public:
    TFolderRootsModel(const QString& homePath, QObject* parent = nullptr);

    enum Root { HomeRoot = 0, FileSystemRoot = 1, RootCount = 2 };

    // The item of a folder: under the home item when the folder lies in the
    // home folder, else under the root item; invalid when it does not exist.
    QModelIndex IndexOf(const QString& path) const;
    QString FilePath(const QModelIndex& index) const;
    QFileSystemModel* Source(Root root) const { return Sources[root]; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;

signals:
    // A folder was renamed through either source model.
    void FolderRenamed(const QString& folder, const QString& oldName, const QString& newName);

private:
    // A proxy item names its source parent through a mapping; the top items
    // use none (id 0).
    struct TMapping {
        int Root = 0;
        QPersistentModelIndex SourceParent;
    };

    QModelIndex ToSource(const QModelIndex& index, int* root = nullptr) const;
    QModelIndex FromSource(int root, const QModelIndex& source) const;
    bool InTree(int root, const QModelIndex& source) const;
    quintptr MappingOf(int root, const QModelIndex& sourceParent) const;
    void Connect(int root);

    QFileSystemModel* Sources[RootCount] = {};
    QPersistentModelIndex Tops[RootCount];
    QString TopPaths[RootCount];
    mutable std::vector<TMapping> Mappings;
    mutable QHash<QPair<int, const void*>, quintptr> MappingIds;
    // Persistent items kept across a source's layout change.
    QModelIndexList LayoutProxies;
    QList<QPersistentModelIndex> LayoutSources;
    int LayoutRoot = -1;
};

} // namespace orvalin
