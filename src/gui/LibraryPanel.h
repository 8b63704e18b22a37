#pragma once
// The demo library in the window: the search field above the demo list and
// its results, the cells of known demos filled when a folder is listed, each
// complete reading remembered, and the indexing of the library folders in the
// background with its progress and Cancel in the status bar.

#include "app/folder/DemoCellsMemory.h"
#include "library/Library.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QAction;

namespace orvalin {

class TLibraryPanelHost;
class TLibraryWatch;

class TLibraryPanel : public QObject {
    Q_OBJECT
public:
    TLibraryPanel(TLibraryPanelHost& host, std::string libraryPath);
    ~TLibraryPanel() override;

    QLineEdit* SearchField = nullptr;
    QLabel* ResultCount = nullptr; // how many demos the search found, and whether the list shows them all
    QProgressBar* IndexProgress = nullptr;
    QPushButton* CancelIndexing = nullptr;
    QAction* Library1 = nullptr; // "Tools", "Library..."

    // The library of this window, or none when it cannot be had (Problem says why).
    TLibrary* Library() const { return Store.get(); }
    const QString& Problem() const { return ProblemText; }

    // The most results the list shows: the first ones by path.
    static constexpr size_t kListedResults = 1000;

    // True while the demo list shows search results.
    bool ShowingResults() const { return Results; }
    // Shows the demos of the whole library that match the text.
    void SearchLibrary(const QString& text);
    // Leaves the results: an empty field, the listed folder again.
    void ReturnToFolder();

    // The demo's row went with its file (the window moved it to the trash): the library forgets it.
    void DemoRemoved(const std::string& path);
    // The window renamed the demo: its entry follows it to the new name.
    void DemoRenamed(const std::string& from, const std::string& to);

    // Reads every demo below the library folders in the background; false
    // when an indexing already runs or there is nothing to index.
    bool StartIndexing();
    void StopIndexing();
    bool Indexing() const { return Worker.joinable(); }

    void LibraryClick();

    // The library folders and their subfolders as watched since the last indexing.
    TLibraryWatch* Watch = nullptr;
    // True while some library folder cannot be watched and is looked at every minute instead.
    bool Rescanning() const { return Rescan.isActive(); }

signals:
    void IndexingFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Rows listed before an indexing that now knows their demos.
    void FillKnownCells();
    void LeaveResults();
    void RememberReading();
    void ShowProgress(size_t done, size_t total);
    void IndexingDone(bool cancelled);
    void WatchFolders(const std::vector<std::string>& folders, bool walkComplete);
    // A selected result whose file went: a gone one leaves, an unreachable one is marked.
    void CheckSelectedResult();
    void MarkUnreachable(int row);
    void ShowResultCount();

    TLibraryPanelHost& Host;
    std::string LibraryPath;
    std::unique_ptr<TLibrary> Store;
    std::unique_ptr<TDemoCellsSource> Cells; // the window's KnownDemos
    QString ProblemText;
    bool Results = false;
    uint64_t ResultTotal = 0; // how many demos the search shown found
    QTimer SearchDelay;
    QTimer Rescan;           // a library folder that cannot be watched is looked at again now and then
    bool IndexAgain = false; // the watch saw a change while an indexing ran
    std::thread Worker;
    std::atomic<bool> Stop{false};
};

} // namespace orvalin
