/*
 * Builds the main window's menu bar and the demo list's pop-up menu, and keeps the pop-up's items
 * in step with the selection. BuildMenus makes the File, Tools and Help menus, then calls
 * BuildDemoViewMenu, which creates every pop-up action, including the Refresh action that File
 * borrows. The speed items form one exclusive group whose check goes through CheckSpeedItem, and
 * SpeedChecked names the item last checked that way. DemoViewMenuPopup runs before each showing of
 * the pop-up, so enabled states and captions match the current row and settings.
 */
#include "gui/MainForm.h"

#include "gui/DemoListView.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>

namespace orvalin {

void TMainForm::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    OpenFolder1 = file->addAction(tr("&Open Folder..."), this, &TMainForm::OpenFolder1Click);
    OpenFolder1->setShortcut(QKeySequence::Open);
    QAction* beforeExit = file->addSeparator();
    Exit1 = file->addAction(tr("E&xit"), this, &TMainForm::Exit1Click);
    Exit1->setShortcut(QKeySequence::Quit);
    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    Options1 = tools->addAction(tr("&Options..."), this, &TMainForm::Options1Click);
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    About1 = help->addAction(tr("&About Orvalin..."), this, &TMainForm::About1Click);
    help->addSeparator();
    JoinvantorQuakeNet1 = help->addAction(tr("Join #vantor Channel @ Quakenet"), this,
                                          &TMainForm::JoinvantorQuakeNet1Click);
    BuildDemoViewMenu();
    // ScanforDemos1 exists only after BuildDemoViewMenu has run, so this insertion must follow
    // that call; it lands above the separator, before Exit.
    file->insertAction(beforeExit, ScanforDemos1);
}

void TMainForm::AddToolsItem(QAction* item)
{
    // The Tools menu is found as the parent of Options1; new items go above Options, and nothing
    // is added when that parent is not a menu.
    if (auto* tools = qobject_cast<QMenu*>(Options1->parent()))
        tools->insertAction(Options1, item);
}

void TMainForm::BuildDemoViewMenu()
{
    DemoViewMenu = new QMenu(this);
    Play1 = DemoViewMenu->addAction(tr("&Play"), this, &TMainForm::Play1Click);
    Play1->setEnabled(false);

    QMenu* extra = DemoViewMenu->addMenu(tr("&Play extra..."));
    Playextra1 = extra->menuAction();
    Playextra1->setEnabled(false);
    imedemo1 = extra->addAction(tr("&Timedemo"), this, &TMainForm::imedemo1Click);
    Viewdemo1 = extra->addAction(tr("&Viewdemo"), this, &TMainForm::Viewdemo1Click);
    Benchmark1 = extra->addAction(tr("&Benchmark"), this, &TMainForm::Benchmark1Click);
    startmovie1 = extra->addAction(tr("&Startmovie"), this, &TMainForm::startmovie1Click);
    extra->addSeparator();
    // The "(30)" caption is only a starting text; DemoViewMenuPopup rewrites it with the stored
    // rate before each showing.
    SetFPS1 = extra->addAction(tr("&Set Startmovie FPS (30)..."), this, &TMainForm::SetFPS1Click);
    CreateAVI1 = extra->addAction(tr("&Create AVI..."));
    CreateAVI1->setEnabled(false);

    QMenu* speed = DemoViewMenu->addMenu(tr("Playback Speed"));
    Demospeed1 = speed->menuAction();
    SpeedGroup = new QActionGroup(this);
    SpeedGroup->setExclusive(true);
    const auto radio = [&](const QString& caption) {
        QAction* item = speed->addAction(caption);
        item->setCheckable(true);
        SpeedGroup->addAction(item);
        return item;
    };
    N101 = radio(tr("Slow"));
    Normal1 = radio(tr("Normal"));
    N201 = radio(tr("Fast"));
    speed->addSeparator();
    Custom1 = radio(tr("&Custom..."));
    CheckSpeedItem(Normal1);
    connect(SpeedGroup, &QActionGroup::triggered, this, [this](QAction* item) {
        // Qt checks a clicked radio item by itself; put the check back and
        // let the item's handler decide.
        CheckSpeedItem(SpeedChecked);
        // Slow, Normal and Fast check their own item; Custom1Click checks Custom or falls back to
        // Normal, depending on what was entered.
        if (item == N101)
            N101Click();
        else if (item == Normal1)
            Normal1Click();
        else if (item == N201)
            N201Click();
        else if (item == Custom1)
            Custom1Click();
    });

    DemoViewMenu->addSeparator();
    QMenu* advanced = DemoViewMenu->addMenu(tr("&Advanced..."));
    Advanced1 = advanced->menuAction();
    Repairdemo1 = advanced->addAction(tr("&Repair Demo..."), this, &TMainForm::Repairdemo1Click);
    InsertTag1 = advanced->addAction(tr("&Insert Tag..."));
    advanced->addSeparator();
    RemoveFadetoBlack1 = advanced->addAction(tr("Remove &Fade to Black..."));
    RemoveSaytext1 = advanced->addAction(tr("Remove &Saytext..."));
    RemoveTeamsay1 = advanced->addAction(tr("Remove &Teamsay..."));
    advanced->addSeparator();
    ExtractChat1 = advanced->addAction(tr("&Extract Chat..."), this, &TMainForm::ExtractChat1Click);
    for (QAction* item : {Repairdemo1, InsertTag1, RemoveFadetoBlack1, RemoveSaytext1, RemoveTeamsay1,
                          ExtractChat1})
        item->setEnabled(false);

    DemoViewMenu->addSeparator();
    Delete1 = DemoViewMenu->addAction(tr("Delete"), this, &TMainForm::Delete1Click);
    Rename1 = DemoViewMenu->addAction(tr("Rename"), this, &TMainForm::Rename1Click);
    Delete1->setEnabled(false);
    Rename1->setEnabled(false);
    // The keys act while the list has the focus (F2 in the folder tree renames a folder).
    Delete1->setShortcut(QKeySequence::Delete);
    Rename1->setShortcut(Qt::Key_F2);
    // Adding the actions to the list gives the widget-context shortcuts a widget to listen on; in
    // the pop-up alone they would work only while the menu is open.
    for (QAction* item : {Delete1, Rename1}) {
        item->setShortcutContext(Qt::WidgetShortcut);
        ListView1->addAction(item);
    }
    ScanforDemos1 = new QAction(tr("&Refresh"), this);
    ScanforDemos1->setShortcut(QKeySequence::Refresh);
    connect(ScanforDemos1, &QAction::triggered, this, &TMainForm::ScanforDemos1Click);
    // Added to the window as well, so the Refresh shortcut works without opening a menu.
    addAction(ScanforDemos1);
    DemoViewMenu->addSeparator();
    Options2 = DemoViewMenu->addAction(tr("&Options..."), this, &TMainForm::Options2Click);

    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        DemoViewMenuPopup();
        // The request position is in viewport coordinates, hence the mapping through the viewport;
        // the items are refreshed before the menu shows.
        DemoViewMenu->popup(ListView1->viewport()->mapToGlobal(at));
    });
}

void TMainForm::CheckSpeedItem(QAction* item)
{
    // A null item is ignored, leaving SpeedChecked and the group's check as they were.
    if (!item)
        return;
    SpeedChecked = item;
    item->setChecked(true);
}

void TMainForm::DemoViewMenuPopup()
{
    // Each item that depends on the selection is disabled first, so with no selected row, or a
    // path that is not a regular file, only the general items work.
    Play1->setEnabled(false);
    Playextra1->setEnabled(false);
    Delete1->setEnabled(false);
    Rename1->setEnabled(false);
    Custom1->setText(tr("&Custom (%1) ...").arg(Settings.DemoSpeed));
    SetFPS1->setText(tr("&Set Startmovie FPS (%1) ...").arg(Settings.MovieFPS));
    Repairdemo1->setEnabled(CanRepairSelectedDemo());
    const int row = ListView1->SelectedRow();
    if (row < 0)
        return;
    // The error_code overload keeps a vanished or unreadable path from throwing; it then simply
    // counts as not a file.
    std::error_code error;
    if (std::filesystem::is_regular_file(ListView1->RowPath(row), error)) {
        Play1->setEnabled(true);
        Playextra1->setEnabled(true);
        Delete1->setEnabled(true);
        Rename1->setEnabled(true);
    }
}

} // namespace orvalin
