/*
 * Runs the window's demo library: it opens the library store, searches it into the shared demo
 * list, and indexes the library folders on a worker thread. If the store cannot be opened, the
 * error text is kept, the search field is disabled, and no indexing or rescan starts. A search
 * replaces the list's rows and adds a Folder column; LeaveResults and ReturnToFolder remove that
 * column, and ReturnToFolder lists the host's folder again. The worker shares only the atomic Stop
 * with the GUI thread and hands every GUI change back through queued calls on this object.
 * IndexingDone then joins the worker and may start the next run.
 */
#include "gui/LibraryPanel.h"

#include "app/details/DemoDetailsPresenter.h"
#include "app/reading/DemoSummary.h"
#include "gui/DemoListView.h"
#include "gui/LibraryForm.h"
#include "gui/LibraryPanelHost.h"
#include "gui/LibraryWatch.h"
#include "gui/QtText.h"
#include "gui/ShellTreeView.h"
#include "library/GoneDemos.h"
#include "library/LibraryCells.h"
#include "library/LibraryIndexer.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include <filesystem>

namespace orvalin {
namespace {

// The Folder column goes just past the list's own columns, so its index equals their count.
// LeaveResults removes it by setting the count back.
constexpr int kFolderColumn = TDemoListView::ColumnCount;
constexpr int kSearchDelayMs = 200;
// 60 × 1000 ms is one minute between rescans while some folder cannot be watched.
constexpr int kRescanMs = 60 * 1000;
// Status-bar notes disappear after 10,000 ms, which is 10 seconds.
constexpr int kNoteMs = 10000;
// The word lists and rows of a library of 100,000 demos that a search reads stay in memory for the next.
constexpr uint64_t kLibraryCacheKiB = 64 * 1024;

// How many demos a search found, and whether the list shows them all.
QString ResultCountText(size_t shown, uint64_t total) {
    // The default locale groups the digits of both counts as the user expects.
    const QLocale locale;
    // A total above the shown count means the list was cut. For example, shown 1000 and total 2500
    // gives the "first 1000 of 2500" text.
    if (total > shown)
        return TLibraryPanel::tr("The first %1 of %2 demos found: add a word to narrow the search")
            .arg(locale.toString(static_cast<qulonglong>(shown)), locale.toString(static_cast<qulonglong>(total)));
    // Only a total of exactly one is singular. A total of 0 falls through to "0 demos found".
    if (total == 1)
        return TLibraryPanel::tr("1 demo found");
    return TLibraryPanel::tr("%1 demos found").arg(locale.toString(static_cast<qulonglong>(total)));
}

// Quotes a path, with the platform's separators, for the status-bar notes.
QString Quoted(const std::string& path) {
    return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(PathToQString(path)));
}

} // namespace

// The window is the Qt parent, so the panel is deleted along with the window.
TLibraryPanel::TLibraryPanel(TLibraryPanelHost& host, std::string libraryPath)
    : QObject(&host.Window()), Host(host), LibraryPath(std::move(libraryPath)) {
    // An ELibraryError from any step here is kept as ProblemText. Store stays null only when the
    // TLibrary constructor itself threw.
    try {
        Store = std::make_unique<TLibrary>(LibraryPath);
        Store->SetCacheSize(kLibraryCacheKiB);
        if (!Store->Notice().empty())
            Host.ShowMessage(ToQString(Store->Notice()));
        Cells = std::make_unique<TLibraryCells>(*Store);
        // Cells refers to *Store and is declared after it, so it is destroyed first.
        Host.SetKnownDemos(Cells.get());
    } catch (const ELibraryError& e) {
        ProblemText = ToQString(e.what());
    }

    SearchField = new QLineEdit;
    SearchField->setObjectName(QStringLiteral("SearchField"));
    SearchField->setPlaceholderText(tr("Find demos: player, SteamID, map, server, chat"));
    SearchField->setClearButtonEnabled(true);
    // Without a library the field is disabled, and its tooltip gives the reason instead of the
    // search help.
    SearchField->setEnabled(Store != nullptr);
    SearchField->setToolTip(Store ? tr("Words match player names and SteamIDs, maps, server names and chat of "
                                       "the whole library; player:, steamid:, map:, server:, chat: narrow a word")
                                  : ProblemText);
    Host.AddAboveDemoList(SearchField);
    SearchDelay.setSingleShot(true);
    SearchDelay.setInterval(kSearchDelayMs);
    // Each edit restarts the single-shot timer, so a search runs only once typing has paused for
    // 200 ms.
    connect(SearchField, &QLineEdit::textEdited, this, [this] { SearchDelay.start(); });
    // Enter searches at once and stops the pending timer, so the same text is not searched twice.
    connect(SearchField, &QLineEdit::returnPressed, this, [this] {
        SearchDelay.stop();
        SearchLibrary(SearchField->text());
    });
    connect(&SearchDelay, &QTimer::timeout, this, [this] { SearchLibrary(SearchField->text()); });
    // Ctrl+F anywhere in the window goes to the search.
    auto* find = new QAction(tr("Find Demos"), &Host.Window());
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        SearchField->setFocus(Qt::ShortcutFocusReason);
        SearchField->selectAll();
    });
    Host.Window().addAction(find);
    // The label stays hidden until a search shows results, and LeaveResults hides it again.
    ResultCount = new QLabel;
    ResultCount->setObjectName(QStringLiteral("ResultCount"));
    Host.Window().statusBar()->addPermanentWidget(ResultCount);
    ResultCount->hide();
    // The clear button empties the field without an edit.
    connect(SearchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty() && Results)
            ReturnToFolder();
    });
    // Escape in the field or in the results returns to the folder.
    SearchField->installEventFilter(this);
    Host.DemoList().installEventFilter(this);
    // Looked at after the window's own handling, which reads the demo when its file is there.
    connect(&Host.DemoList(), &QTableWidget::itemSelectionChanged, this, [this] {
        // When the queued check finally runs, it tests Results and the selection again, since
        // either may have changed in the meantime.
        if (Results)
            QMetaObject::invokeMethod(this, &TLibraryPanel::CheckSelectedResult,
                                      Qt::QueuedConnection);
    });
    // A folder picked in the tree ends the results (its listing has begun).
    connect(&Host.FolderTree(), &TShellTreeView::FolderSelected, this, [this] {
        // LeaveResults runs before clear(), so the clear does not call ReturnToFolder and relist a
        // folder whose listing is already under way.
        LeaveResults();
        SearchField->clear();
    });
    // Each finished reading is passed to RememberReading, which keeps only full decodings.
    Host.DetailsPresenter().OnReadingComplete = [this] { RememberReading(); };

    IndexProgress = new QProgressBar;
    IndexProgress->setObjectName(QStringLiteral("IndexProgress"));
    IndexProgress->setMaximumWidth(Host.Scaled(200));
    // %v and %m are the progress bar's placeholders for its value and its maximum.
    IndexProgress->setFormat(tr("Indexing %v of %m"));
    CancelIndexing = new QPushButton(tr("Cancel"));
    Host.Window().statusBar()->addPermanentWidget(IndexProgress);
    Host.Window().statusBar()->addPermanentWidget(CancelIndexing);
    IndexProgress->hide();
    CancelIndexing->hide();
    // Cancel only sets the shared flag. The worker notices it and posts IndexingDone with
    // cancelled true.
    connect(CancelIndexing, &QPushButton::clicked, this, [this] { Stop = true; });

    // The host places this action in its Tools menu, before Options.
    Library1 = new QAction(tr("&Library..."), this);
    Host.AddToolsItem(Library1);
    connect(Library1, &QAction::triggered, this, &TLibraryPanel::LibraryClick);
    Watch = new TLibraryWatch(this);
    connect(Watch, &TLibraryWatch::Changed, this, [this] {
        // During a run StartIndexing returns false, so the change is recorded in IndexAgain for
        // IndexingDone to act on. A false return for other reasons, such as no folders, records
        // nothing.
        if (!StartIndexing() && Indexing())
            IndexAgain = true;
    });
    Rescan.setInterval(kRescanMs);
    connect(&Rescan, &QTimer::timeout, this, [this] { StartIndexing(); });
    // Without a store, neither the rescan timer nor the first indexing starts.
    if (Store) {
        // Until the first indexing has set the watch.
        Rescan.start();
        // A zero delay defers the first indexing until the event loop runs, after the window has
        // been built.
        QTimer::singleShot(0, this, [this] { StartIndexing(); });
    }
}

// Stop is set and the worker joined before any member goes, because the worker uses this object.
// Queued calls still pending for a deleted QObject are discarded by Qt.
TLibraryPanel::~TLibraryPanel() { StopIndexing(); }

// Escape is consumed only while results show, or in the field when it has text. Otherwise it
// passes on, so Escape in a listed folder behaves as usual.
bool TLibraryPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        (Results || (watched == SearchField && !SearchField->text().isEmpty()))) {
        ReturnToFolder();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TLibraryPanel::SearchLibrary(const QString& text) {
    const TLibraryQuery query = ParseLibraryQuery(FromQString(text));
    // Text that yields no terms searches nothing and only leaves any results shown.
    if (!Store || query.Terms.empty()) {
        if (Results)
            ReturnToFolder();
        return;
    }
    TLibraryMatches matches;
    try {
        // At most kListedResults demos come back, while matches.Total counts every match.
        matches = SearchPresentDemos(*Store, query, kListedResults);
    } catch (const ELibraryError& e) {
        Host.ShowMessage(ToQString(e.what()));
        return;
    }
    // The host's reading and scan stop only after the search has succeeded.
    Host.StopDemoReading();
    Host.StopScan();
    Results = true;
    TDemoListView& list = Host.DemoList();
    // The rows are emptied first, then one column is added for the folder.
    list.setRowCount(0);
    list.setColumnCount(kFolderColumn + 1);
    list.setHorizontalHeaderItem(kFolderColumn, new QTableWidgetItem(tr("Folder")));
    const std::string separator = QLocale().groupSeparator().toStdString();
    std::vector<TDemoListRow> rows;
    std::vector<std::string> folders;
    rows.reserve(matches.Demos.size());
    folders.reserve(matches.Demos.size());
    for (const TLibraryDemo& demo : matches.Demos) {
        const std::filesystem::path path(demo.Path);
        // Each row is built from the file name, path and indexed size. The Hltv, Game and Server
        // cells come from the index rather than from reading the file.
        TDemoListRow row = MakeDemoListRow({path.filename().string(), demo.Path, demo.Stamp.Size}, separator);
        for (int cell : {TDemoListRow::Hltv, TDemoListRow::Game, TDemoListRow::Server})
            row.SubItems[cell] = demo.Cells[cell];
        rows.push_back(std::move(row));
        folders.push_back(path.parent_path().string());
    }
    // rows, folders and matches.Demos are parallel, so index i relates all three to row first + i.
    const int first = list.AppendRows(rows);
    for (size_t i = 0; i < folders.size(); ++i) {
        const int row = first + static_cast<int>(i);
        list.setItem(row, kFolderColumn, new QTableWidgetItem(PathToQString(folders[i])));
        // The greying comes after the Folder cell is set, because MarkUnreachable colours only
        // cells that exist.
        if (matches.Demos[i].Unreachable)
            MarkUnreachable(row);
    }
    // The total is kept so that DemoRemoved can lower it later.
    ResultTotal = matches.Total;
    ShowResultCount();
    ResultCount->show();
    // The details of a demo the results do not hold go.
    Host.ForgetUnlistedDemo();
}

void TLibraryPanel::ShowResultCount() {
    // The shown count is the list's current row count, so removals lower it. For example, 1000 of
    // 1500 with one gone becomes 999 of 1499.
    ResultCount->setText(
        ResultCountText(static_cast<size_t>(Host.DemoList().rowCount()), ResultTotal));
}

void TLibraryPanel::MarkUnreachable(int row) {
    TDemoListView& list = Host.DemoList();
    // Uses the palette's disabled text brush, applied to every cell the row has.
    const QBrush grey = list.palette().brush(QPalette::Disabled, QPalette::Text);
    for (int column = 0; column < list.columnCount(); ++column)
        if (QTableWidgetItem* item = list.item(row, column))
            item->setForeground(grey);
}

void TLibraryPanel::CheckSelectedResult() {
    TDemoListView& list = Host.DemoList();
    const int row = list.SelectedRow();
    // The results may have been left, or the selection cleared, between the signal and this queued
    // call.
    if (!Results || row < 0)
        return;
    const std::string path = list.RowPath(row);
    std::vector<std::string> libraryFolders;
    try {
        // Store is not null here, because Results becomes true only after SearchLibrary has
        // checked Store.
        libraryFolders = Store->Folders();
    } catch (const ELibraryError&) {
        // Without them a demo whose folder went counts as one on a disk not mounted.
    }
    // There changes nothing. Unreachable greys the row but keeps it. Gone removes the row and the
    // library entry.
    switch (DemoFileState(path, libraryFolders)) {
    case TDemoFileState::There:
        return;
    case TDemoFileState::Unreachable:
        MarkUnreachable(row);
        Host.Window().statusBar()->showMessage(
            tr("%1 cannot be found: its folder is not there (a disk that is not mounted?).")
                .arg(Quoted(path)),
            kNoteMs);
        return;
    case TDemoFileState::Gone:
        // This runs before DemoRemoved, whose count text reads the list's row count.
        Host.RemoveDemoRow(row);
        DemoRemoved(path);
        Host.Window().statusBar()->showMessage(
            tr("%1 is no longer there: it has left the library.").arg(Quoted(path)), kNoteMs);
        return;
    }
}

void TLibraryPanel::DemoRemoved(const std::string& path) {
    // Only a shown search has a count to lower. The greater-than-zero test keeps the unsigned
    // total from wrapping.
    if (Results && ResultTotal > 0) {
        --ResultTotal;
        ShowResultCount();
    }
    if (!Store)
        return;
    try {
        // The entry is forgotten whether or not results are showing.
        Store->Forget(path);
    } catch (const ELibraryError& e) {
        Host.Window().statusBar()->showMessage(ToQString(e.what()), kNoteMs);
    }
}

void TLibraryPanel::DemoRenamed(const std::string& from, const std::string& to) {
    if (!Store)
        return;
    try {
        Store->Move(from, to);
    } catch (const ELibraryError& e) {
        Host.Window().statusBar()->showMessage(ToQString(e.what()), kNoteMs);
    }
}

void TLibraryPanel::LeaveResults() {
    // Setting the column count back drops the Folder column along with its cells.
    Results = false;
    ResultCount->hide();
    Host.DemoList().setColumnCount(TDemoListView::ColumnCount);
}

void TLibraryPanel::ReturnToFolder() {
    // A pending delayed search could otherwise bring the results back after they were left.
    SearchDelay.stop();
    // This is read before LeaveResults resets it. Escape in a field with text but no results only
    // clears the field and does not relist.
    const bool wasShowing = Results;
    LeaveResults();
    SearchField->clear();
    // Nothing is relisted when the host has no listed folder.
    if (wasShowing && !Host.ListedFolder().isEmpty())
        Host.ListFolder(Host.ListedFolder());
}

void TLibraryPanel::FillKnownCells() {
    // Skipped while results show, because those rows are already filled from the index.
    if (!Cells || Results)
        return;
    const TDemoCellsSource& known = *Cells;
    TDemoListView& list = Host.DemoList();
    bool filled = false;
    for (int row = 0; row < list.rowCount(); ++row) {
        if (!list.CellBytes(row, TDemoListView::GameColumn).empty())
            continue; // read in this run, or filled before
        const std::string path = list.RowPath(row);
        // A file whose stamp cannot be read, or that the library does not know under this stamp,
        // is left as it is.
        const std::optional<TDemoFileStamp> stamp = ReadDemoFileStamp(path);
        const std::optional<TDemoRowCells> cells = stamp ? known.Find(path, *stamp) : std::nullopt;
        if (!cells)
            continue;
        list.SetCell(row, TDemoListView::HltvColumn, cells->Hltv);
        list.SetCell(row, TDemoListView::GameColumn, cells->Game);
        list.SetCell(row, TDemoListView::ServerColumn, cells->Server);
        list.SetPicture(row, cells->Picture);
        filled = true;
    }
    // The list is re-sorted by the host's sort column only when some row gained cells.
    if (filled)
        list.SortByColumn(Host.ListSortColumn());
}

void TLibraryPanel::RememberReading() {
    const THLDemoFile* file = Host.DetailsPresenter().DemoFile();
    // A reading that decoded only part of the messages has no chat and no scores to keep.
    if (!Store || !file || Host.DetailsPresenter().Decoding != TDecodingMode::Full)
        return;
    const std::optional<TDemoFileStamp> stamp = ReadDemoFileStamp(file->FileName);
    if (!stamp)
        return;
    // The stamp is read from the file now and stored with the summary.
    TDemoSummary summary = SummarizeReading(Host.DetailsPresenter().Reading());
    summary.Stamp = *stamp;
    try {
        Store->Store(summary);
    } catch (const ELibraryError& e) {
        Host.Window().statusBar()->showMessage(ToQString(e.what()), kNoteMs);
    }
}

bool TLibraryPanel::StartIndexing() {
    // Returns false without starting when there is no store, a run is active, the folders cannot
    // be read, or there are none. The Changed handler relies on that false.
    if (!Store || Indexing())
        return false;
    std::vector<std::string> folders;
    try {
        folders = Store->Folders();
    } catch (const ELibraryError&) {
        return false;
    }
    if (folders.empty())
        return false;
    // Stop is reset before the thread starts, so an earlier cancel does not end this run.
    Stop = false;
    // A range of 0 to 0 shows a busy bar until the first progress report gives the total.
    IndexProgress->setRange(0, 0);
    IndexProgress->show();
    CancelIndexing->show();
    // The worker copies folders, works through LibraryPath with its own TLibrary, and leaves all
    // GUI work to queued calls on this object.
    Worker = std::thread([this, folders] {
        // The library folders themselves, so that one that is missing counts as one not watched.
        std::vector<std::string> walked = folders;
        // Stop can cut the walk short; walked ends up holding every folder the walk reached.
        const std::vector<std::string> demos = FindDemosBelow(folders, &Stop, &walked);
        // Read right after the walk, so a cancel that comes during indexing still counts the walk
        // as complete.
        const bool walkComplete = !Stop.load();
        QMetaObject::invokeMethod(
            this, [this, walked, walkComplete] { WatchFolders(walked, walkComplete); }, Qt::QueuedConnection);
        try {
            // A walk cut short has not seen every demo: it forgets none.
            if (walkComplete) {
                TLibrary library(LibraryPath);
                ForgetGoneDemos(library, folders, demos);
            }
            // This callback runs on the worker and posts each count to ShowProgress on the GUI
            // thread.
            const auto progress = [this](const TIndexProgress& p) {
                QMetaObject::invokeMethod(this, [this, p] { ShowProgress(p.Done, p.Total); }, Qt::QueuedConnection);
            };
            IndexDemos(LibraryPath, demos, TIndexOptions{}, progress, &Stop);
        } catch (const std::exception&) {
            // The library could not be opened: the next change or rescan tries again.
        }
        // Read after indexing, so a cancel at any point marks the run as cancelled.
        const bool cancelled = Stop.load();
        // Posting IndexingDone is the worker's last step, so the join there waits only briefly.
        QMetaObject::invokeMethod(this, [this, cancelled] { IndexingDone(cancelled); }, Qt::QueuedConnection);
    });
    return true;
}

void TLibraryPanel::WatchFolders(const std::vector<std::string>& folders, bool walkComplete) {
    Watch->WatchFolders(folders, walkComplete);
    // The one-minute rescan runs only while the watch is missing some folder.
    if (Watch->Complete())
        Rescan.stop();
    else if (!Rescan.isActive())
        Rescan.start();
}

void TLibraryPanel::StopIndexing() {
    Stop = true;
    // This blocks until the worker notices Stop.
    if (Worker.joinable())
        Worker.join();
}

void TLibraryPanel::ShowProgress(size_t done, size_t total) {
    // The worker's total replaces the busy range. For example, done 40 and total 250 shows
    // "Indexing 40 of 250".
    IndexProgress->setRange(0, static_cast<int>(total));
    IndexProgress->setValue(static_cast<int>(done));
}

void TLibraryPanel::IndexingDone(bool cancelled) {
    // The join makes Indexing() false again, which StartIndexing below requires.
    if (Worker.joinable())
        Worker.join();
    IndexProgress->hide();
    CancelIndexing->hide();
    // Rows listed during the run may now have cells in the index.
    FillKnownCells();
    emit IndexingFinished();
    // What the watch saw meanwhile may have come after the walk (a cancelled indexing waits for the next change).
    const bool again = IndexAgain && !cancelled;
    IndexAgain = false;
    if (again)
        StartIndexing();
}

void TLibraryPanel::LibraryClick() {
    if (!Store) {
        Host.ShowMessage(ProblemText);
        return;
    }
    // The dialog works on the same store as the search.
    TLibraryForm dialog(*Store, &Host.Window());
    // The folder the window shows is where a user adds from.
    dialog.AskFolder = [this](const QString& title) {
        return Host.ChooseFolder(title, Host.FolderTree().SelectedFolder());
    };
    Host.RunDialog(dialog);
    // A new indexing starts only when the dialog asks for one.
    if (dialog.IndexWanted())
        StartIndexing();
}

} // namespace orvalin
