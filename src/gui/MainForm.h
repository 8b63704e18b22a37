#pragma once
// The Orvalin window: the folder tree, the demo list with its folder scan and
// pop-up menu, and the details tabs bound to the presenter's view model.

#include "app/details/DemoDetailsPresenter.h"
#include "app/details/DetailsViewModel.h"
#include "app/folder/DemoCellsMemory.h"
#include "app/settings/Settings.h"
#include "gui/LibraryPanelHost.h"
#include "platform/UserEnvironment.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QAction;
class QFileSystemWatcher;
class QTimer;
class QActionGroup;
class QDialog;
class QUrl;
class QLabel;
class QMenu;
class QSplitter;

namespace orvalin {

class TDemoListView;
class TLibraryPanel;
class TDetailsPages;
struct TReplaySource;
class TMessageListModel;
class TViewAppendBatch;
class TRegistryStore;
class TSearchThread;
class TShellTreeView;

struct TMainFormOptions {
    // The program's arguments after its name; the first may name a demo.
    QStringList Arguments;
    // Where the settings store lives (the user's own by default).
    TUserEnvironment Environment = TUserEnvironment::FromProcess();
    // Message boxes block; tests collect their texts instead.
    bool QuietMessages = false;
    // Test hooks in place of what blocks or leaves the program; unset, the
    // real ones run. An input box: false when cancelled, text holds the result.
    std::function<bool(const QString& title, const QString& prompt, QString& text)> InputQuery;
    // Runs a modal dialog (the options dialog, the about box) and returns its result.
    std::function<int(QDialog& dialog)> RunDialog;
    // Hands an address to the desktop.
    std::function<void(const QUrl& address)> OpenUrl;
    // Asks for the file to save to (proposed: a suggested path); an empty text when cancelled.
    std::function<QString(const QString& title, const QString& proposed, const QString& filter)>
        SaveFileName;
    // Asks for a folder (title, the folder it starts at); an empty text when cancelled.
    std::function<QString(const QString& title, const QString& start)> ChooseFolder;
    // Asks a yes/no question ("Move "a.dem" to the trash?"); true for yes.
    std::function<bool(const QString& question)> Confirm;
};

class TMainForm : public QMainWindow, private TLibraryPanelHost {
    Q_OBJECT
public:
    explicit TMainForm(TMainFormOptions options = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    // What tests look at and set up beside the widgets, which they find by their object names.
    struct TTestAccess {
        TOrvalinSettings& Settings;
        const TDetailsViewModel& View;
        TDemoDetailsPresenter& Presenter;
        QStringList& ShownMessages;
        int SortColumn;
    };
    TTestAccess ForTests() { return {Settings, View, Presenter, ShownMessages, SortColumn}; }

    // The running scan, or none.
    TSearchThread* SearchThread() const { return Search.get(); }
    // The folder the demo list shows.
    const QString& ListedFolder() const override { return Folder; }

    // Checks one item of the "Playback Speed" radio group. Clicking an item
    // does not check it: its handler decides.
    void CheckSpeedItem(QAction* item);
    // Stops and awaits the demo reader and closes its file (before a scan or a launch).
    void StopDemoReading() override;
    // The demo whose details show is no longer in the list: its reading stops
    // and the details are emptied.
    void ForgetUnlistedDemo() override;

public slots:
    void Exit1Click();
    // Asks for a folder of demos, starting at the shown one, and lists it.
    void OpenFolder1Click();
    void ShellTreeView1FolderSelected(const QString& path);
    void ListView1ColumnClick(int column);
    void DemoViewMenuPopup();
    void ListView1Change();
    void lwSlotsChange();
    void cbGmsgListChange(int entry);
    // F5: the listed folder is compared with the disk again.
    void ScanforDemos1Click();
    void ListView1Insert() {}
    // The name typed over a row's name: the file is renamed, or a message says why not.
    void ListView1Edited(const QString& path, const QString& name);
    // The selected demos go to the desktop's trash after a confirmation.
    void Delete1Click();
    // Edits the selected demo's name in place.
    void Rename1Click();
    void ExtractChat1Click() {}
    // "Repair Demo...": a repaired copy of a demo read without its directory.
    void Repairdemo1Click();
    // The Messages tab's "Export Chat...": writes the chat lines of the reading to a chosen file.
    void bExportChatClick();
    // Game launching: the five modes, the speed items and the frame rate.
    void Play1Click();
    void imedemo1Click();
    void Viewdemo1Click();
    void Benchmark1Click();
    void startmovie1Click();
    void SetFPS1Click();
    void N101Click();
    void Normal1Click();
    void N201Click();
    void Custom1Click();
    // The options dialog, the about box and the channel of the help menu.
    void Options1Click();
    void Options2Click();
    void About1Click();
    void JoinvantorQuakeNet1Click();

public:
    // Plays the selected demo with the mode command ("+playdemo ov 1"...).
    void PlayDemo(const std::string& modeCommand);
    // The number of the checked "Playback Speed" item.
    int PlaybackSpeed() const;
    // True while a game started by PlayDemo runs and is waited for.
    bool GameRunning() const { return Launching; }

signals:
    // The scan of the listed folder has ended and the list is sorted.
    void ScanFinished();
    // A look at the listed folder after it changed has brought the list up to date.
    void FolderRefreshed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Components, named as the window's own parts; each has its name as its object name.
    TShellTreeView* ShellTreeView1 = nullptr;
    TDemoListView* ListView1 = nullptr;
    TDetailsPages* PageControl1 = nullptr;
    TLibraryPanel* LibraryPanel = nullptr; // the search field, "Library..." and indexing
    QSplitter* Splitter1 = nullptr; // folders | demos and tabs
    QSplitter* Splitter2 = nullptr; // demos / tabs
    QLabel* Banner = nullptr;
    QLabel* StatusPanels[3] = {};

    QMenu* DemoViewMenu = nullptr;
    QAction *Exit1 = nullptr, *Options1 = nullptr, *About1 = nullptr, *JoinvantorQuakeNet1 = nullptr;
    QAction *Play1 = nullptr, *Playextra1 = nullptr, *imedemo1 = nullptr, *Viewdemo1 = nullptr,
            *Benchmark1 = nullptr, *startmovie1 = nullptr, *SetFPS1 = nullptr, *CreateAVI1 = nullptr;
    QAction *Demospeed1 = nullptr, *N101 = nullptr, *Normal1 = nullptr, *N201 = nullptr,
            *Custom1 = nullptr;
    QAction *Advanced1 = nullptr, *Repairdemo1 = nullptr, *InsertTag1 = nullptr,
            *RemoveFadetoBlack1 = nullptr, *RemoveSaytext1 = nullptr, *RemoveTeamsay1 = nullptr,
            *ExtractChat1 = nullptr;
    QAction *Delete1 = nullptr, *Rename1 = nullptr, *Options2 = nullptr;
    QAction* ScanforDemos1 = nullptr; // F5, "Refresh" in the File menu
    QAction* OpenFolder1 = nullptr;   // Ctrl+O
    QActionGroup* SpeedGroup = nullptr;

    TOrvalinSettings Settings;
    int SortColumn = 0;
    TDetailsViewModel View;
    TDemoDetailsPresenter Presenter;
    // What the readings of this run filled in the rows: a rescan shows it again.
    TReadingsOfThisRun Readings;
    // Asked for a listed row's cells after Readings (the demo library), or none.
    const TDemoCellsSource* KnownDemos = nullptr;
    // Texts of the message boxes shown so far (kept when QuietMessages).
    QStringList ShownMessages;

    void BuildLayout();
    void BuildMenus();
    void BuildDemoViewMenu();
    void NameParts();
    void BindDetails();
    void FormCreate();
    void FormClose();
    void ShowMessage(const QString& text) override;
    bool CanRepairSelectedDemo() const;
    bool InputQuery(const QString& title, const QString& prompt, QString& text);
    QString ChooseFolder(const QString& title, const QString& start) override;
    int RunDialog(QDialog& dialog) override;
    void OpenUrl(const QUrl& address);
    // The reading preferences of Settings handed to the presenter.
    void ApplyReadingPreferences();

    void AppendDemoRow(const TDemoFileEntry& file);
    void ScanDone();
    void ReapScans();
    // Watching the listed folder: new, removed and grown demos update the list.
    void WatchListedFolder();
    void WatchListedFiles();
    void StartFolderRefresh();
    void FolderRefreshDone();
    void RemoveDemoRow(int row) override;
    // Tells the running scan to stop; it is not awaited.
    void StopScan() override;
    // Stops the reading when it reads this file (before it is deleted or renamed).
    void ReleaseDemoFile(const std::string& path);
    // Takes a row's cells into Readings when the reading of its file filled them.
    void RememberReading(const TSelectedDemoRow& selected);

    // What the library panel asks of the window.
    QMainWindow& Window() override { return *this; }
    void AddAboveDemoList(QWidget* widget) override;
    void AddToolsItem(QAction* item) override;
    TDemoListView& DemoList() override { return *ListView1; }
    TShellTreeView& FolderTree() override { return *ShellTreeView1; }
    int ListSortColumn() const override { return SortColumn; }
    void ListFolder(const QString& folder) override { ShellTreeView1FolderSelected(folder); }
    void SetKnownDemos(const TDemoCellsSource* cells) override { KnownDemos = cells; }
    TDemoDetailsPresenter& DetailsPresenter() override { return Presenter; }

    void OnViewChange(const TViewChangeNote& note);
    // Shows rows from to last appended to a batched view.
    void ShowAppended(TDetailsView view, size_t from, size_t last);
    void ShowGeneral();
    void ShowServer();
    void ShowPlayers(const TViewChangeNote& note);
    void ShowPlayerDetails();
    void ShowConsole(const TViewChangeNote& note);
    void ShowFilter();
    void ShowErrors(const TViewChangeNote& note);
    void ShowProgress();
    void ShowSelectedRow();
    // "Export Chat..." is enabled while the reading shown has chat lines.
    void ShowExportChat();

    // The "Replay" tab: what it shows, told of the reading's changes.
    void BindReplay();
    TReplaySource ReplaySource() const;
    void ReplayViewChanged(const TViewChangeNote& note);
    // Reads the demo shown again with every message decoded, whatever the preference says.
    void ReadFullyForReplay();

    void LoadWindowState();
    void SaveWindowState();
    int Scaled(int pixels) const override;
    // Wide enough for "1,048,576KB".
    int SizeColumnWidth() const;

    TMainFormOptions Options;
    std::unique_ptr<TRegistryStore> Store;
    TMessageListModel* MessageList = nullptr;
    TViewAppendBatch* Appended = nullptr; // rows appended during a reading, shown together
    std::unique_ptr<TSearchThread> Search;
    std::vector<std::unique_ptr<TSearchThread>> StoppedScans; // told to stop, not awaited
    QString Folder;
    QString PendingSelection; // a dropped demo to select once its folder is listed
    QAction* SpeedChecked = nullptr;
    // The stamp of every listed file, by path: what a new look at the folder compares with.
    std::unordered_map<std::string, TDemoFileStamp> ListedStamps;
    // The file whose reading fills the views, and its stamp when it was opened.
    std::string ReadingPath;
    std::optional<TDemoFileStamp> ReadingStamp;
    QFileSystemWatcher* FolderWatch = nullptr;
    QTimer* FolderSettle = nullptr; // a burst of changes makes one look at the folder
    std::unique_ptr<TSearchThread> Refresh;
    std::vector<TDemoFileEntry> RefreshFound;
    bool RefreshAgain = false;
    bool Closed = false;
    bool Launching = false; // a game started by PlayDemo is waited for
};

} // namespace orvalin
