/*
 * Builds the main window and acts as the host of the library panel. The constructor builds the
 * layout and menus, binds the details and replay views, then creates the panel. The panel's
 * constructor inserts its field above ListView1, adds status-bar widgets and a Tools item, so
 * those must already exist. The destructor closes the form if needed and detaches the view
 * callbacks before ending the scan threads.
 */
#include "gui/MainForm.h"

#include "gui/DemoListView.h"
#include "gui/DetailsPages.h"
#include "gui/HandOverPump.h"
#include "gui/LibraryPanel.h"
#include "gui/MessageListModel.h"
#include "gui/QtText.h"
#include "gui/SearchThread.h"
#include "gui/ShellTreeView.h"
#include "gui/replay/ReplayPage.h"
#include "gui/widgets/PlayFromList.h"
#include "gui/widgets/WindowFit.h"
#include "library/LibraryPath.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orvalin {
namespace {

// The window's sizes, in pixels at 96 dots per inch.
constexpr int kWindowWidth = 763;
constexpr int kWindowHeight = 581;
constexpr int kFrameWidth = 8;
// The frame's size is estimated, because it is not known until the window is shown.
constexpr int kFrameHeight = 32;
constexpr int kBannerHeight = 36;
constexpr int kFoldersWidth = 249;
constexpr int kDemosHeight = 208;
constexpr int kSplitterSize = 5;
constexpr int kDemoListMinimum = 100;
// These are minimum widths; a longer text widens the panel.
constexpr int kStatusPanelWidths[3] = {500, 100, 50};
// The Size column's width is replaced by SizeColumnWidth.
constexpr int kColumnWidths[4] = {167, 70, 40, 50}; // Server takes the rest

// A caption above a pane, as "Folders:" and "Demos:".
QWidget* Captioned(const QString& caption, QWidget* body)
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* label = new QLabel(caption, pane);
    // The buddy lets a mnemonic in the caption move focus to the body.
    label->setBuddy(body);
    label->setContentsMargins(3, 2, 0, 0);
    layout->addWidget(label);
    // A stretch of 1 gives the body all the extra height; the caption keeps its own.
    layout->addWidget(body, 1);
    return pane;
}

} // namespace

TMainForm::TMainForm(TMainFormOptions options, QWidget* parent)
    : QMainWindow(parent), Presenter(View, TReadMode::Threaded), Options(std::move(options))
{
    THandOverPump::Install();
    setWindowTitle(QStringLiteral("Orvalin"));
    setWindowIcon(QApplication::windowIcon());
    setAcceptDrops(true);
    BuildLayout();
    BuildMenus();
    BindDetails();
    BindReplay();
    FormCreate();
    // The panel is created after BuildLayout, BuildMenus and FormCreate, because its constructor
    // uses the list, the tree, the status bar and the Tools menu.
    LibraryPanel = new TLibraryPanel(*this, DefaultLibraryPath(Options.Environment));
    // This runs last because its table includes LibraryPanel.
    NameParts();
}

void TMainForm::NameParts()
{
    const std::pair<QObject*, const char*> parts[] = {
        {ShellTreeView1, "ShellTreeView1"}, {ListView1, "ListView1"}, {PageControl1, "PageControl1"},
        {LibraryPanel, "LibraryPanel"}, {Splitter1, "Splitter1"}, {Splitter2, "Splitter2"}, {Banner, "Banner"},
        {StatusPanels[0], "StatusPanel1"}, {StatusPanels[1], "StatusPanel2"}, {StatusPanels[2], "StatusPanel3"},
        {DemoViewMenu, "DemoViewMenu"}, {Exit1, "Exit1"}, {Options1, "Options1"}, {About1, "About1"},
        {JoinvantorQuakeNet1, "JoinvantorQuakeNet1"}, {Play1, "Play1"}, {Playextra1, "Playextra1"},
        {imedemo1, "imedemo1"}, {Viewdemo1, "Viewdemo1"}, {Benchmark1, "Benchmark1"},
        {startmovie1, "startmovie1"}, {SetFPS1, "SetFPS1"}, {CreateAVI1, "CreateAVI1"},
        {Demospeed1, "Demospeed1"}, {N101, "N101"}, {Normal1, "Normal1"}, {N201, "N201"}, {Custom1, "Custom1"},
        {Advanced1, "Advanced1"}, {Repairdemo1, "Repairdemo1"}, {InsertTag1, "InsertTag1"},
        {RemoveFadetoBlack1, "RemoveFadetoBlack1"}, {RemoveSaytext1, "RemoveSaytext1"},
        {RemoveTeamsay1, "RemoveTeamsay1"}, {ExtractChat1, "ExtractChat1"}, {Delete1, "Delete1"},
        {Rename1, "Rename1"}, {Options2, "Options2"}, {ScanforDemos1, "ScanforDemos1"},
        {OpenFolder1, "OpenFolder1"}, {SpeedGroup, "SpeedGroup"},
    };
    // Each part gets its name as its object name, so it can be found by name.
    for (const auto& [part, name] : parts)
        part->setObjectName(QLatin1String(name));
}

TMainForm::~TMainForm()
{
    // The close path runs here only if the window never ran it.
    if (!Closed)
        FormClose();
    // Nothing reads any more; the views are not told of anything from here on.
    View.OnChange = nullptr;
    Presenter.OnReadingEnded = nullptr;
    PageControl1->Replay->Source = nullptr;
    // A stopped scan may still be listing; it never waits for us, so this is short.
    if (Search)
        Search->Terminate();
    if (Refresh)
        Refresh->Terminate();
    for (auto& scan : StoppedScans)
        scan->Terminate();
    // The threads are released only after each has been told to terminate.
    Search.reset();
    Refresh.reset();
    StoppedScans.clear();
}

int TMainForm::Scaled(int pixels) const
{
    // Falls back to the primary screen, then to 96 dpi. At 144 dpi, Scaled(200) = round(200 × 144
    // / 96) = 300.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const qreal dpi = shown ? shown->logicalDotsPerInch() : 96.0;
    return qRound(pixels * dpi / 96.0);
}

int TMainForm::SizeColumnWidth() const
{
    // The size of a 1 GiB demo fits, with the cell's margins and the grid line.
    const QString widest = ToQString(FormatDemoSize(int64_t{1} << 30, QLocale().groupSeparator().toStdString()));
    const int margin = ListView1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListView1) + 1;
    // The text width, plus the focus margin and one pixel on each side, plus 2 pixels for the
    // grid.
    const int needed = ListView1->fontMetrics().horizontalAdvance(widest) + 2 * margin + 2;
    // The width never drops below the scaled default of 50.
    return std::max(Scaled(kColumnWidths[TDemoListView::SizeColumn]), needed);
}

void TMainForm::BuildLayout()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The banner shows the left part of its picture when the window is narrower.
    Banner = new QLabel(central);
    Banner->setPixmap(QPixmap(QStringLiteral(":/orvalin/banner.png")));
    Banner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Banner->setFixedHeight(Scaled(kBannerHeight));
    Banner->setMinimumWidth(1);
    // An Ignored width with a minimum of 1 lets the window shrink below the picture's width; the
    // left alignment keeps the left part visible.
    Banner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(Banner);

    Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setHandleWidth(kSplitterSize);
    Splitter1->setChildrenCollapsible(false);
    ShellTreeView1 = new TShellTreeView;
    Splitter1->addWidget(Captioned(tr("Folders:"), ShellTreeView1));

    Splitter2 = new QSplitter(Qt::Vertical);
    Splitter2->setHandleWidth(kSplitterSize);
    Splitter2->setChildrenCollapsible(false);
    ListView1 = new TDemoListView;
    ListView1->setMinimumHeight(Scaled(kDemoListMinimum));
    for (int column = 0; column < 4; ++column)
        ListView1->setColumnWidth(column, Scaled(kColumnWidths[column]));
    ListView1->setColumnWidth(TDemoListView::SizeColumn, SizeColumnWidth());
    ListView1->horizontalHeader()->setMinimumSectionSize(Scaled(20));
    Splitter2->addWidget(Captioned(tr("Demos:"), ListView1));
    PageControl1 = new TDetailsPages;
    Splitter2->addWidget(PageControl1);
    // Extra space goes to the details pages and to the right-hand side; the list and the folder
    // tree keep their sizes.
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    Splitter1->addWidget(Splitter2);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    layout->addWidget(Splitter1, 1);
    setCentralWidget(central);

    for (int panel = 0; panel < 3; ++panel) {
        StatusPanels[panel] = new QLabel(this);
        // At least its width, more for a longer text ("57% (ended early)").
        StatusPanels[panel]->setMinimumWidth(Scaled(kStatusPanelWidths[panel]));
        statusBar()->addWidget(StatusPanels[panel]);
    }
    statusBar()->setSizeGripEnabled(true);

    resize(Scaled(kWindowWidth), Scaled(kWindowHeight));
    Splitter1->setSizes({Scaled(kFoldersWidth), Scaled(kWindowWidth - kFoldersWidth - kSplitterSize)});
    Splitter2->setSizes({Scaled(kDemosHeight), Scaled(kWindowHeight - kDemosHeight - 120)});
    if (const QScreen* shown = QGuiApplication::primaryScreen()) {
        // The frame is not known before the window is shown: a title bar and borders.
        const TWindowPlace place = FitWindowToScreen(size(), QSize(Scaled(kFrameWidth), Scaled(kFrameHeight)),
                                                     shown->availableGeometry());
        resize(place.Size);
        move(place.FrameTopLeft);
    }

    connect(ShellTreeView1, &TShellTreeView::FolderSelected, this,
            &TMainForm::ShellTreeView1FolderSelected);
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TMainForm::ListView1ColumnClick);
    connect(ListView1, &QTableWidget::itemSelectionChanged, this, &TMainForm::ListView1Change);
    // After the editor has closed: renaming re-sorts the list.
    connect(ListView1, &TDemoListView::NameEdited, this, &TMainForm::ListView1Edited, Qt::QueuedConnection);
    // A double-click or Enter on a row plays it, as "&Play" would.
    PlayFromList(ListView1, [this] {
        // This runs before Play1 is tested, so a double-click plays only when Play1 ends up
        // enabled.
        DemoViewMenuPopup();
        if (Play1->isEnabled())
            Play1Click();
    });
}

void TMainForm::AddAboveDemoList(QWidget* widget)
{
    // The field goes at the list's index in the captioned pane, between the caption and the list.
    // Nothing is inserted if that layout is not a QVBoxLayout.
    if (auto* layout = qobject_cast<QVBoxLayout*>(ListView1->parentWidget()->layout()))
        layout->insertWidget(layout->indexOf(ListView1), widget);
}

void TMainForm::OpenFolder1Click()
{
    const QString folder = ChooseFolder(tr("Open a folder of demos"), ShellTreeView1->SelectedFolder());
    // An empty result means the dialog was cancelled, and nothing changes.
    if (!folder.isEmpty() && !ShellTreeView1->SetStartFolder(folder))
        ShowMessage(tr("The folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(folder)));
}

QString TMainForm::ChooseFolder(const QString& title, const QString& start)
{
    // A chooser supplied in the options replaces the desktop dialog.
    return Options.ChooseFolder ? Options.ChooseFolder(title, start)
                                : QFileDialog::getExistingDirectory(this, title, start);
}

void TMainForm::Exit1Click()
{
    close();
}

void TMainForm::ShowMessage(const QString& text)
{
    // Every message is recorded in ShownMessages; QuietMessages only skips the box.
    ShownMessages.append(text);
    if (!Options.QuietMessages)
        QMessageBox::warning(this, QStringLiteral("Orvalin"), text);
}

} // namespace orvalin
