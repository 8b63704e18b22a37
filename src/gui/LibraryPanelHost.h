#pragma once
// What the library panel needs of the window it sits in: places for its
// field, menu item and status-bar widgets, the demo list and folder tree it
// shares, the reading it remembers, and the window's ways to stop its work
// and to ask or tell the user.

class QAction;
class QDialog;
class QMainWindow;
class QString;
class QWidget;

namespace orvalin {

class TDemoCellsSource;
class TDemoDetailsPresenter;
class TDemoListView;
class TShellTreeView;

class TLibraryPanelHost {
public:
    // The parent of the panel's dialogs and shortcut; its status bar takes the panel's widgets.
    virtual QMainWindow& Window() = 0;
    // Places the search field right above the demo list.
    virtual void AddAboveDemoList(QWidget* widget) = 0;
    // Puts an item into the "Tools" menu before "Options...".
    virtual void AddToolsItem(QAction* item) = 0;
    // Pixels at 96 dots per inch on the window's screen.
    virtual int Scaled(int pixels) const = 0;
    virtual void ShowMessage(const QString& text) = 0;
    // A folder chosen in the desktop's dialog, starting at start; empty when cancelled.
    virtual QString ChooseFolder(const QString& title, const QString& start) = 0;
    virtual int RunDialog(QDialog& dialog) = 0;

    // The demo list shows either the listed folder or the panel's search results.
    virtual TDemoListView& DemoList() = 0;
    virtual TShellTreeView& FolderTree() = 0;
    virtual int ListSortColumn() const = 0;
    virtual const QString& ListedFolder() const = 0;
    // Lists a folder again, as picking it in the tree does.
    virtual void ListFolder(const QString& folder) = 0;
    virtual void RemoveDemoRow(int row) = 0;
    // Before the list shows other rows: the demo reading and the folder scan stop.
    virtual void StopDemoReading() = 0;
    virtual void StopScan() = 0;
    // The demo whose details show is no longer in the list.
    virtual void ForgetUnlistedDemo() = 0;
    // Asked for a listed row's cells when this run has not read its demo; none by default.
    virtual void SetKnownDemos(const TDemoCellsSource* cells) = 0;
    // The reading the details show: the panel keeps each complete one.
    virtual TDemoDetailsPresenter& DetailsPresenter() = 0;

protected:
    ~TLibraryPanelHost() = default;
};

} // namespace orvalin
