// Start-up and shut-down: the start folder from the argument or LastDirectory,
// what is stored at close, the window's remembered sizes, a dropped demo, the
// menus and the pop-up menu's enabling rules.

#include "GuiTestSupport.h"

#include "app/settings/Settings.h"
#include "gui/DemoListView.h"
#include "gui/DetailsPages.h"
#include "gui/LibraryForm.h"
#include "gui/LibraryPanel.h"
#include "gui/QtText.h"
#include "gui/ShellTreeView.h"
#include "gui/widgets/ValueField.h"
#include "platform/UserRegistry.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QUrl>

using namespace orvalin;
using namespace orvalin::guitest;

namespace {

// Turns a list of actions into their captions, with "-" for each separator, so that a whole menu
// can be checked with one QCOMPARE; the File menu, for example, becomes {"&Open Folder...",
// "&Refresh", "-", "E&xit"}.
QStringList Captions(const QList<QAction*>& actions)
{
    QStringList captions;
    for (const QAction* action : actions)
        captions.append(action->isSeparator() ? QString("-") : action->text());
    return captions;
}

} // namespace

// Each slot makes its own TTempHome, so the settings one form stores at close are seen only by
// later forms built from that same home within the slot.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    // The first form changes the folder and the layout and then closes. The stored settings are
    // read back without a form, and a second form on the same home must come back with that
    // folder, its single file and the same sizes.
    void lastDirectoryIsStoredAtCloseAndOpenedAtTheNextStart()
    {
        TTempHome home;
        // Only the second folder holds a file, so the next start's list can be checked as exactly
        // {"kept.dem"}.
        TDemoFolder first, second;
        second.WriteBytes("kept.dem", 10);
        {
            TMainForm form(home.Options());
            // A first start with neither argument nor LastDirectory opens the home folder.
            QCOMPARE(ShellTreeView1(form)->SelectedFolder(), QDir::homePath());
            QVERIFY(WaitForScan(form));
            // The start folder is set twice, and only the later one may end up as LastDirectory.
            QVERIFY(ShellTreeView1(form)->SetStartFolder(first.Path()));
            QVERIFY(ShellTreeView1(form)->SetStartFolder(second.Path()));
            QVERIFY(WaitForScan(form));
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            // Splitter and column sizes are set after the window is exposed, and are compared
            // again in the next form.
            Part<QSplitter>(form, "Splitter1")->setSizes({300, 500});
            ListView1(form)->setColumnWidth(0, 211);
            // The close must succeed and must not raise a message box.
            QVERIFY(form.close());
            QVERIFY(form.ForTests().ShownMessages.isEmpty());
        }
        // Reading the store directly checks what was saved apart from any form's own copy of the
        // settings.
        auto store = MakeUserRegistryStore(home.Environment);
        TOrvalinSettings stored;
        LoadSettings(stored, *store, home.Environment);
        QCOMPARE(QString::fromStdString(stored.LastDirectory), second.Path());

        TMainForm next(home.Options());
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        QCOMPARE(ShellTreeView1(next)->SelectedFolder(), second.Path());
        QVERIFY(WaitForScan(next));
        QCOMPARE(ColumnTexts(next, 0), QStringList{"kept.dem"});
        QCOMPARE(Part<QSplitter>(next, "Splitter1")->sizes().value(0), 300);
        QCOMPARE(ListView1(next)->columnWidth(0), 211);
        // The HLTV column was never resized here, yet the next form must still show it 40 pixels
        // wide.
        QCOMPARE(ListView1(next)->columnWidth(TDemoListView::HltvColumn), 40);
    }

    void anArgumentNamingADemoOpensItsFolderAndReadsItAndAFolderOpensItself()
    {
        TTempHome home;
        TDemoFolder last, folder;
        folder.WriteBytes("a.dem", 10);
        folder.WriteDemo("b.dem", SmallDemo("valve"));
        {
            TMainForm form(home.Options());
            QVERIFY(ShellTreeView1(form)->SetStartFolder(last.Path()));
            form.close();
        }
        // With a demo's path as argument, its folder opens and that demo is selected. It is row 1,
        // after "a.dem", whose ten bytes are not a demo. The demo is then read; SmallDemo("valve")
        // gives the map "crossfire".
        TMainForm form(home.Options({folder.FilePath("b.dem")}));
        QCOMPARE(ShellTreeView1(form)->SelectedFolder(), folder.Path());
        QVERIFY(WaitForScan(form));
        QCOMPARE(ColumnTexts(form, 0), (QStringList{"a.dem", "b.dem"}));
        QCOMPARE(ListView1(form)->SelectedRow(), 1);
        QVERIFY(WaitForReading(form));
        QCOMPARE(PageControl1(form)->General[TDetailsPages::gMap]->text(), QString("crossfire"));

        // A folder given opens that folder, also written relative to the working folder.
        TMainForm byFolder(home.Options({folder.Path()}));
        QCOMPARE(ShellTreeView1(byFolder)->SelectedFolder(), folder.Path());
        QVERIFY(WaitForScan(byFolder));
        QCOMPARE(ColumnTexts(byFolder, 0), (QStringList{"a.dem", "b.dem"}));
        // The working folder changes only while the form is constructed, so "." is resolved
        // against the demo folder. It is restored before the comparison because a failing QCOMPARE
        // returns at once and would leave it changed.
        const QString working = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.Path()));
        TMainForm relative(home.Options({QStringLiteral(".")}));
        QVERIFY(QDir::setCurrent(working));
        QCOMPARE(ShellTreeView1(relative)->SelectedFolder(), folder.Path());
    }

    // Answered on the terminal, with no display and no window.
    void helpAndVersionPrintWithoutADisplay()
    {
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
        // Started processes are not tested under the thread sanitizer.
        QSKIP("the thread sanitizer fails in the child a process start forks");
#endif
#endif
        // Each argument runs the window program as a child process with every display variable
        // removed. If an argument needed a display, the child would fail or would not finish
        // within 20 seconds.
        for (const QString& argument : {QStringLiteral("--help"), QStringLiteral("--version")}) {
            QProcess window;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                environment.remove(QLatin1String(name));
            window.setProcessEnvironment(environment);
            window.start(QStringLiteral(ORVALIN_WINDOW), {argument});
            QVERIFY(window.waitForFinished(20000));
            QCOMPARE(window.exitCode(), 0);
            const QString out = QString::fromUtf8(window.readAllStandardOutput());
            // --help must begin with "Usage: orvalin" and --version with "orvalin 0."; on failure
            // the whole output is printed.
            QVERIFY2(out.startsWith(argument == "--help" ? "Usage: orvalin" : "orvalin 0."), qPrintable(out));
            // Nothing at all may be written to standard error.
            QCOMPARE(window.readAllStandardError(), QByteArray());
        }
    }

    // A missing file as argument wins over a LastDirectory that holds a demo: no folder is
    // selected, the list stays empty and no message is shown.
    void anArgumentNamingNoFileOpensNothing()
    {
        TTempHome home;
        TDemoFolder last, folder;
        last.WriteBytes("last.dem", 10);
        {
            TMainForm form(home.Options());
            QVERIFY(ShellTreeView1(form)->SetStartFolder(last.Path()));
            form.close();
        }
        TMainForm form(home.Options({folder.FilePath("missing.dem")}));
        QVERIFY(WaitForScan(form));
        QCOMPARE(ShellTreeView1(form)->SelectedFolder(), QString());
        QCOMPARE(ListView1(form)->rowCount(), 0);
        QVERIFY(form.ForTests().ShownMessages.isEmpty());
    }

    // The folder object ends with the block, after the first form has stored it as LastDirectory,
    // so the next start finds that folder gone.
    void aLastDirectoryThatIsGoneIsReportedAndTheWindowOpens()
    {
        TTempHome home;
        QString gone;
        {
            TDemoFolder folder;
            gone = folder.Path();
            TMainForm form(home.Options());
            QVERIFY(ShellTreeView1(form)->SetStartFolder(gone));
            form.close();
        }
        TMainForm form(home.Options());
        // Exactly one message is shown, and it names the missing folder in native separators.
        QCOMPARE(form.ForTests().ShownMessages.size(), 1);
        QVERIFY(form.ForTests().ShownMessages.first().contains(QDir::toNativeSeparators(gone)));
    }

    // Valid settings are saved first, then MovieFPS is overwritten with a string. The start must
    // report that single value and go on with everything else as loaded.
    void aSettingsLoadErrorIsShownAndTheStartUpGoesOn()
    {
        TTempHome home;
        TDemoFolder folder;
        {
            auto store = MakeUserRegistryStore(home.Environment);
            TOrvalinSettings settings;
            LoadSettings(settings, *store, home.Environment);
            settings.LastDirectory = PathFromQString(folder.Path());
            settings.DemoSpeed = 4;
            SaveSettings(settings, *store);
            // The write goes straight through the store after SaveSettings, so the text replaces
            // the number that was just saved.
            store->WriteValue(TRegistryRoot::CurrentUser, TRegistry::NormalizePath(SettingsKey), "MovieFPS",
                              TRegistryValue::OfString("thirty"));
        }
        {
            TMainForm form(home.Options());
            QCOMPARE(form.ForTests().ShownMessages.size(), 1);
            // The message begins with the key's name, followed by a line break.
            QVERIFY(form.ForTests().ShownMessages.first().startsWith("Invalid data type for 'MovieFPS'\n"));
            // The last folder opens, and the close keeps what was stored.
            QCOMPARE(ShellTreeView1(form)->SelectedFolder(), folder.Path());
            QVERIFY(WaitForScan(form));
            form.close();
        }
        auto store = MakeUserRegistryStore(home.Environment);
        TOrvalinSettings settings;
        LoadSettings(settings, *store, home.Environment);
        // Closing after the error keeps the stored DemoSpeed of 4. MovieFPS reads as 30, the same
        // value a fresh home shows in the "Set Startmovie FPS (30)" caption.
        QCOMPARE(settings.DemoSpeed, 4);
        QCOMPARE(settings.MovieFPS, 30);
        QCOMPARE(PathToQString(settings.LastDirectory), folder.Path());
    }

    void aDroppedDemoOpensItsFolderAndSelectsIt()
    {
        TTempHome home;
        TDemoFolder folder;
        folder.WriteBytes("a.dem", 10);
        folder.WriteDemo("dropped.dem", SmallDemo("valve"));
        TMainForm form(home.Options());
        QVERIFY(WaitForScan(form));

        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(folder.FilePath("dropped.dem"))});
        // The drag-enter must be accepted before the drop is sent, in the same order as a real
        // drag.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&form, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&form, &drop);
        // The drop opens the demo's folder, which is scanned again before the selection can be
        // checked.
        QVERIFY(WaitForScan(form));
        QCOMPARE(ShellTreeView1(form)->SelectedFolder(), folder.Path());
        const int row = ListView1(form)->SelectedRow();
        QVERIFY(row >= 0);
        QCOMPARE(ListView1(form)->item(row, 0)->text(), QString("dropped.dem"));
        QVERIFY(WaitForReading(form));
        QCOMPARE(PageControl1(form)->General[TDetailsPages::gMap]->text(), QString("crossfire"));

        // A folder's URL is refused at drag-enter, so only files can be dropped.
        QMimeData text;
        text.setUrls({QUrl::fromLocalFile(folder.Path())});
        QDragEnterEvent folderEnter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, {});
        QApplication::sendEvent(&form, &folderEnter);
        QVERIFY(!folderEnter.isAccepted());
    }

    void theMenusHoldEveryItem()
    {
        TTempHome home;
        TMainForm form(home.Options());
        // The bar's order and every sub-menu's captions are compared as whole lists, separators
        // included.
        const QList<QAction*> menus = form.menuBar()->actions();
        QCOMPARE(Captions(menus), (QStringList{"&File", "&Tools", "&Help"}));
        QCOMPARE(Captions(menus[0]->menu()->actions()),
                 (QStringList{"&Open Folder...", "&Refresh", "-", "E&xit"}));
        QCOMPARE(Action(form, "OpenFolder1")->shortcut(), QKeySequence(QKeySequence::Open));
        QCOMPARE(Action(form, "ScanforDemos1")->shortcut(), QKeySequence(QKeySequence::Refresh));
        QCOMPARE(Captions(menus[1]->menu()->actions()), (QStringList{"&Library...", "&Options..."}));
        QCOMPARE(Captions(menus[2]->menu()->actions()),
                 (QStringList{"&About Orvalin...", "-", "Join #vantor Channel @ Quakenet"}));

        QCOMPARE(Captions(Part<QMenu>(form, "DemoViewMenu")->actions()),
                 (QStringList{"&Play", "&Play extra...", "Playback Speed", "-", "&Advanced...", "-",
                              "Delete", "Rename", "-", "&Options..."}));
        QCOMPARE(Captions(Action(form, "Playextra1")->menu()->actions()),
                 (QStringList{"&Timedemo", "&Viewdemo", "&Benchmark", "&Startmovie", "-",
                              "&Set Startmovie FPS (30)...", "&Create AVI..."}));
        QCOMPARE(Captions(Action(form, "Demospeed1")->menu()->actions()),
                 (QStringList{"Slow", "Normal", "Fast", "-", "&Custom..."}));
        QCOMPARE(Captions(Action(form, "Advanced1")->menu()->actions()),
                 (QStringList{"&Repair Demo...", "&Insert Tag...", "-", "Remove &Fade to Black...",
                              "Remove &Saytext...", "Remove &Teamsay...", "-", "&Extract Chat..."}));
        // With nothing selected, each item that acts on a demo is disabled.
        for (QAction* disabled : {Action(form, "Play1"), Action(form, "Playextra1"), Action(form, "CreateAVI1"), Action(form, "Repairdemo1"),
                                  Action(form, "InsertTag1"), Action(form, "RemoveFadetoBlack1"), Action(form, "RemoveSaytext1"),
                                  Action(form, "RemoveTeamsay1"), Action(form, "ExtractChat1"), Action(form, "Delete1"), Action(form, "Rename1")})
            QVERIFY2(!disabled->isEnabled(), qPrintable(disabled->text()));
        // The Play extra sub-items stay enabled; they are reachable only through their parent,
        // which is disabled above.
        for (QAction* enabled : {Action(form, "imedemo1"), Action(form, "Viewdemo1"), Action(form, "Benchmark1"), Action(form, "startmovie1"),
                                 Action(form, "SetFPS1"), Action(form, "Demospeed1"), Action(form, "Advanced1"), Action(form, "Options2")})
            QVERIFY2(enabled->isEnabled(), qPrintable(enabled->text()));

        // One radio group, "Normal" checked; the handlers check the items
        // (the custom speed box has its own tests).
        QVERIFY(Action(form, "Normal1")->isChecked());
        // The group is exclusive, so triggering "N201" unchecks "Normal", and CheckSpeedItem moves
        // the check to "N101" in the same way.
        QVERIFY(Part<QActionGroup>(form, "SpeedGroup")->isExclusive());
        Action(form, "N201")->trigger();
        QVERIFY(Action(form, "N201")->isChecked());
        QVERIFY(!Action(form, "Normal1")->isChecked());
        form.CheckSpeedItem(Action(form, "N101"));
        QVERIFY(Action(form, "N101")->isChecked());
        QVERIFY(!Action(form, "N201")->isChecked());

        // The tabs in order, "Server" shown first, and the inert "IRC Bot" tab.
        QStringList tabs;
        // Tabs are collected by index so that their order is checked as well as their captions.
        for (int i = 0; i < PageControl1(form)->count(); ++i)
            tabs.append(PageControl1(form)->tabText(i));
        QCOMPARE(tabs, (QStringList{"General", "Server", "Players", "Console", "Messages", "Match",
                                    "Replay", "IRC Bot", "Errors"}));
        // "Server" is the current tab at start even though it is the second tab.
        QCOMPARE(PageControl1(form)->currentIndex(), int(TDetailsPages::ServerPage));
        QCOMPARE(PageControl1(form)->cbIrcTheme->currentText(), QString("Default (English)"));
        QVERIFY(!PageControl1(form)->bStartBot->isEnabled());
        QVERIFY(!PageControl1(form)->bExportChat->isEnabled());
        QCOMPARE(PageControl1(form)->cbGmsgList->currentText(), QString("All"));
        QCOMPARE(form.windowTitle(), QString("Orvalin"));
    }

    // "Open Folder..." and the library's "Add..." ask from the folder shown;
    // Ctrl+F goes to the search field.
    void openFolderAndAddAskFromTheShownFolderAndCtrlFGoesToTheSearch()
    {
        TTempHome home;
        TDemoFolder first, second;
        second.WriteBytes("b.dem", 10);
        // The folder given as argument is the folder shown when Ctrl+O is pressed.
        TMainFormOptions options = home.Options({first.Path()});
        QStringList asked;
        QString answer = second.Path();
        // Records the start folder each dialog is asked from and returns whatever answer holds at
        // that moment.
        options.ChooseFolder = [&](const QString&, const QString& start) {
            asked.append(start);
            return answer;
        };
        // For the library dialog, answer is cleared first, so pressing Add asks for a folder and
        // gets nothing back, as a cancel would.
        options.RunDialog = [&](QDialog& dialog) {
            if (auto* library = qobject_cast<TLibraryForm*>(&dialog)) {
                answer.clear(); // cancelled
                library->bAdd->click();
            }
            return int(QDialog::Accepted);
        };
        TMainForm form(options);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(WaitForScan(form));
        QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
        // Control is released explicitly so that later key events do not see it as still held.
        QTest::keyRelease(&form, Qt::Key_Control);
        // Ctrl+O asked from the folder shown at the time, and the chosen folder then opens and is
        // scanned.
        QCOMPARE(asked, QStringList{first.Path()});
        QCOMPARE(ShellTreeView1(form)->SelectedFolder(), second.Path());
        QVERIFY(WaitForScan(form));
        QCOMPARE(ColumnTexts(form, 0), QStringList{"b.dem"});

        LibraryPanel(form)->LibraryClick();
        // The library's Add asks from the folder now shown, which is the second one.
        QCOMPARE(asked, (QStringList{first.Path(), second.Path()}));

        // Focus is put on the list first, so focus reaching the search field can only have come
        // from Ctrl+F; QTRY_VERIFY waits until it arrives.
        ListView1(form)->setFocus();
        QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(LibraryPanel(form)->SearchField->hasFocus());
        // Ctrl comes up again: the program would take it as still held.
        QTest::keyRelease(&form, Qt::Key_Control);
    }

    // DemoViewMenuPopup recomputes the enabling rules and the captions that carry numbers each
    // time it runs, from the settings current at that moment.
    void thePopUpEnablesPlayForAnExistingSelectedDemo()
    {
        TTempHome home;
        TDemoFolder folder;
        folder.WriteBytes("a.dem", 10);
        folder.WriteBytes("b.dem", 10);
        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(folder.Path()));
        QVERIFY(WaitForScan(form));
        // The settings are changed directly, with no dialog, so the captions below must show 7 and
        // 60.
        form.ForTests().Settings.DemoSpeed = 7;
        form.ForTests().Settings.MovieFPS = 60;

        form.DemoViewMenuPopup();
        QVERIFY(!Action(form, "Play1")->isEnabled());
        QVERIFY(!Action(form, "Playextra1")->isEnabled());
        QCOMPARE(Action(form, "Custom1")->text(), QString("&Custom (7) ..."));
        QCOMPARE(Action(form, "SetFPS1")->text(), QString("&Set Startmovie FPS (60) ..."));

        // Selecting an existing demo enables Play and Play extra.
        SelectRowNamed(form, "b.dem");
        form.DemoViewMenuPopup();
        QVERIFY(Action(form, "Play1")->isEnabled());
        QVERIFY(Action(form, "Playextra1")->isEnabled());

        // The selected file is deleted, and the next popup disables Play again: the file's
        // existence is checked at popup time, not only the selection.
        QVERIFY(QFile::remove(folder.FilePath("b.dem")));
        form.DemoViewMenuPopup();
        QVERIFY(!Action(form, "Play1")->isEnabled());
        QVERIFY(!Action(form, "Playextra1")->isEnabled());
    }
};

// QTEST_MAIN creates the application object and runs each private slot in the order it is
// declared.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
