/*
 * Watches the library folders and tells the panel once changes have settled. Folder and file
 * change signals both restart a one-second single-shot timer, so a burst ends in one Settled call.
 * Settled also watches demo files changed recently in the changed folders, since they may still be
 * growing. Folders that could not be watched are kept in Unwatched, which is what Complete()
 * tests.
 */
#include "gui/LibraryWatch.h"

#include "app/folder/DemoList.h"
#include "gui/QtText.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace orvalin {
namespace {

// A copy of many demos, or a demo being written, is one burst of changes.
constexpr int kSettleMs = 1000;
// A demo written this recently in a folder that changed may still grow: its
// own changes are watched too (the folder tells only of names).
constexpr qint64 kRecentSeconds = 10 * 60;

} // namespace

// Settle is single-shot, so each change restarts the 1000 ms wait and Settled runs once per burst.
TLibraryWatch::TLibraryWatch(QObject* parent) : QObject(parent) {
    Settle.setSingleShot(true);
    Settle.setInterval(kSettleMs);
    connect(&Settle, &QTimer::timeout, this, &TLibraryWatch::Settled);
    connect(&Watcher, &QFileSystemWatcher::directoryChanged, this, &TLibraryWatch::FolderChanged);
    // A change to a watched file names no folder; it only prolongs the burst.
    connect(&Watcher, &QFileSystemWatcher::fileChanged, &Settle, qOverload<>(&QTimer::start));
}

void TLibraryWatch::WatchFolders(const std::vector<std::string>& folders, bool walkComplete) {
    // cleanPath makes the paths compare equal to those the watcher reports.
    QSet<QString> wanted;
    for (const std::string& folder : folders)
        wanted.insert(QDir::cleanPath(PathToQString(folder)));
    const QStringList watched = Watcher.directories();
    // Only a complete walk removes folders and clears Unwatched. A cut-short walk only adds, so
    // folders it did not reach stay watched.
    if (walkComplete) {
        QStringList gone;
        for (const QString& folder : watched)
            if (!wanted.contains(folder))
                gone.append(folder);
        if (!gone.isEmpty())
            Watcher.removePaths(gone);
        Unwatched.clear();
    }
    QStringList added;
    for (const QString& folder : wanted)
        if (!watched.contains(folder))
            added.append(folder);
    if (added.isEmpty())
        return;
    // addPaths returns the paths it could not watch; they make Complete() false.
    for (const QString& folder : Watcher.addPaths(added))
        Unwatched.insert(folder);
}

void TLibraryWatch::FolderChanged(const QString& folder) {
    ChangedFolders.insert(folder);
    Settle.start();
}

void TLibraryWatch::Settled() {
    // 10 × 60 seconds back, compared in UTC.
    const QDateTime recent = QDateTime::currentDateTimeUtc().addSecs(-kRecentSeconds);
    const QStringList watchedFiles = Watcher.files();
    QStringList growing;
    // A recent demo file that is not yet watched is added as a file, so its growth restarts
    // Settle.
    for (const QString& folder : std::as_const(ChangedFolders)) {
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries)
            if (IsDemoFileName(PathFromQString(entry.fileName())) && entry.lastModified().toUTC() >= recent &&
                !watchedFiles.contains(entry.filePath()))
                growing.append(entry.filePath());
    }
    ChangedFolders.clear();
    if (!growing.isEmpty())
        Watcher.addPaths(growing);
    // Changed is emitted once per settled burst, whether or not any file was added.
    emit Changed();
}

} // namespace orvalin
