#pragma once
// The library folders and their subfolders watched, so that demos that appear
// (or are still being written) are indexed as they come: one Changed once a
// burst of changes has settled. Where a folder cannot be watched (missing, out
// of watches, a file system that tells nothing) Complete() is false and the
// owner falls back to looking again now and then.

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <string>
#include <vector>

namespace orvalin {

class TLibraryWatch : public QObject {
    Q_OBJECT
public:
    explicit TLibraryWatch(QObject* parent = nullptr);

    // Watches exactly these folders from now on (those of the last walk of
    // the library folders); walkComplete false (a walk cut short) only adds.
    void WatchFolders(const std::vector<std::string>& folders, bool walkComplete);
    // Every folder given to WatchFolders is watched.
    bool Complete() const { return Unwatched.isEmpty(); }
    QStringList WatchedFolders() const { return Watcher.directories(); }

signals:
    void Changed();

private:
    void FolderChanged(const QString& folder);
    void Settled();

    QFileSystemWatcher Watcher;
    QTimer Settle;
    QSet<QString> Unwatched;
    QSet<QString> ChangedFolders;
};

} // namespace orvalin
