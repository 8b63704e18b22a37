#pragma once
// The "Folders:" tree: the machine's folders (folders only) under two top
// items, the user's home and the file-system root. It reports the selected folder,
// renames folders in place (F2) and opens a collapsed folder when something is
// dragged over it for two seconds.

#include <QString>
#include <QTreeView>

namespace orvalin {

class TFolderRootsModel;

class TShellTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TShellTreeView(QWidget* parent = nullptr);

    // Selects the folder and reports it, like a folder the user chose. Returns
    // false (and selects nothing) when the folder does not exist.
    bool SetStartFolder(const QString& path);
    // The file-system path of the selected folder; empty when none is.
    QString SelectedFolder() const;

    TFolderRootsModel* Folders() const { return Files; }
    // The tree's item of a folder (invalid when it does not exist).
    QModelIndex IndexOf(const QString& path) const;
    // Opens the tree down to the folder and shows it, without selecting it.
    void Reveal(const QString& path);

signals:
    // The selection moved to a folder; its absolute path.
    void FolderSelected(const QString& path);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    void ReportCurrent();

    TFolderRootsModel* Files = nullptr;
    QString LastReported;
    // The folder reported when its row was taken out from under the selection
    // (a rename may remove the row before it says what the new name is).
    QString RemovedReported;
};

} // namespace orvalin
