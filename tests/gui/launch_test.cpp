// Playing the selected demo in the game: a fake game (a script that records
// its arguments and working folder) stands in for the game in a folder whose
// name has a blank. The modes and speeds driven through the pop-up menu, the
// copy into the game's folder, the launch's messages, the speed and frame-rate
// boxes, the window hidden while the game runs and "close on play".

#include "GuiTestSupport.h"

#include "FakeGame.h"
#include "app/settings/Settings.h"
#include "gui/DemoListView.h"
#include "gui/OptionsForm.h"
#include "gui/ShellTreeView.h"
#include "platform/UserRegistry.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>

using namespace orvalin;
using namespace orvalin::guitest;
using namespace std::chrono_literals;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Converts each text as UTF-8 and keeps the order, so recorded arguments can be compared with
// QStringList literals.
QStringList ToQStringList(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const std::string& text : texts)
        list.append(QString::fromStdString(text));
    return list;
}

// A game folder "Half Life" with its cstrike folder and the fake game, a demo
// folder, and the window listing that folder.
struct TLaunchSetup {
    // The delay is handed to the fake game; tests that need the game to run for a while pass 0.4
    // or 1.5 seconds. Root is built before this body runs, because it is declared before
    // GameFolder.
    explicit TLaunchSetup(double gameDelaySeconds = 0)
    {
        // The blank in "Half Life" makes every launch pass a path and a working folder that
        // contain a space.
        GameFolder = Root.filePath(QStringLiteral("Half Life"));
        QDir().mkpath(GameFolder + QStringLiteral("/cstrike"));
        Game = std::make_unique<testsupport::TFakeGame>(
            (GameFolder + QStringLiteral("/hl.sh")).toStdString(),
            Root.filePath(QStringLiteral("record.txt")).toStdString(), gameDelaySeconds);
        // A demo whose header names cstrike, so after reading, the Game cell says cstrike and the
        // copy goes into the cstrike folder.
        Demos.WriteDemo(QStringLiteral("match.dem"), SmallDemo("cstrike"));
    }

    // Opens the window on the demo folder; settings as the options dialog stores them.
    TMainForm& Open(TMainFormOptions options = {})
    {
        // Only InputQuery is taken from the caller; every other option comes from the temporary
        // home.
        TMainFormOptions base = Home.Options();
        base.InputQuery = std::move(options.InputQuery);
        Form = std::make_unique<TMainForm>(std::move(base));
        // These overwrite what the form loaded at start. The trailing blank in the parameters
        // checks that it is trimmed. DemoSpeed 1 ends a play line with "1", and MovieFPS 30 is
        // what the frame-rate box first shows.
        Form->ForTests().Settings.GamePath = Game->Script().string();
        Form->ForTests().Settings.CmdLineParameters = "-console -nojoy ";
        Form->ForTests().Settings.CmdLineParametersAdd = "";
        Form->ForTests().Settings.DemoSpeed = 1;
        Form->ForTests().Settings.MovieFPS = 30;
        // qFatal stops the whole run, since Open must return a window and has no way to report a
        // failure.
        if (!ShellTreeView1(*Form)->SetStartFolder(Demos.Path()) || !WaitForScan(*Form))
            qFatal("the demo folder was not listed");
        return *Form;
    }

    // Selects the demo and waits until its header has filled the Game cell.
    bool Select(const QString& name)
    {
        // A negative row means the name is not listed.
        if (SelectRowNamed(*Form, name) < 0)
            return false;
        const std::string path = Demos.FilePath(name).toStdString();
        // Polls every 5 ms for up to 20 seconds. The demo counts as read only when the presenter
        // holds this very path and its reading thread has finished, so the cells taken from its
        // header are ready.
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            const THLDemoFile* file = Form->ForTests().Presenter.DemoFile();
            if (file && file->FileName == path && file->Thread && file->Thread->Finished())
                return true;
            QTest::qWait(5);
        }
        return false;
    }

    // Every launch copies the demo as ov.dem into the subfolder named by the Game cell, and the
    // command line refers to it as "ov".
    QString Target() const { return GameFolder + QStringLiteral("/cstrike/ov.dem"); }
    // The working folder that the fake game records is compared in canonical form, so links in the
    // temporary path cannot make it differ.
    QString CanonicalGameFolder() const { return QDir(GameFolder).canonicalPath(); }
    // Empty until the fake game has run and written its record.
    QStringList Arguments() const { return ToQStringList(Game->Arguments()); }

    // Members are destroyed in reverse order, so the window goes first, then the game, and only
    // then are the folders it listed removed.
    TTempHome Home;
    TDemoFolder Demos;
    QTemporaryDir Root;
    QString GameFolder;
    std::unique_ptr<testsupport::TFakeGame> Game;
    std::unique_ptr<TMainForm> Form;
};

// Opens the demo list's pop-up menu as a right click does and clicks an item,
// going through the submenu when the item lives in one.
void ClickPopupItem(TMainForm& form, QAction* item, QAction* submenu = nullptr)
{
    // The menu is asked for at the centre of the selected row's first cell, the point a right
    // click there would report.
    const int row = ListView1(form)->SelectedRow();
    const QRect cell = ListView1(form)->visualRect(ListView1(form)->model()->index(row, 0));
    // Emitting the view's signal opens the same menu a right click would, without a real mouse
    // event. The menu is then found by its object name.
    emit ListView1(form)->customContextMenuRequested(cell.center());
    QMenu* menu = Part<QMenu>(form, "DemoViewMenu");
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    if (submenu) {
        QVERIFY(submenu->isEnabled());
        // Opened from the keyboard: a click would open it only after a delay.
        menu->setActiveAction(submenu);
        QTest::keyClick(menu, Qt::Key_Right);
        // From here the click goes to the submenu, not to the top menu.
        menu = submenu->menu();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
    }
    // A disabled item would ignore the click, and the test would then fail later for an unclear
    // reason.
    QVERIFY(item->isEnabled());
    // A failed QVERIFY returns only from this helper; the failure is still recorded, and the
    // caller's later checks then fail as well.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

} // namespace

class LaunchTest : public QObject {
    Q_OBJECT
private slots:
    // The click returns only after the game has ended, so the record can be checked at once. The
    // line is the parameters split at blanks, then -toconsole, -game with the Game cell, then the
    // mode, "ov" and the speed.
    void theExampleLineRunsTheGameInItsFolderAfterCopyingTheDemo()
    {
        TLaunchSetup setup;
        TMainForm& form = setup.Open();
        QVERIFY(setup.Select(QStringLiteral("match.dem")));
        // QTRY_COMPARE retries until the header has been read and the cell shows cstrike.
        QTRY_COMPARE(ListView1(form)->CellBytes(ListView1(form)->SelectedRow(), TDemoListView::GameColumn),
                     "cstrike");

        ClickPopupItem(form, Action(form, "Play1"));
        QVERIFY(setup.Game->Recorded());
        QCOMPARE(setup.Arguments(), (QStringList{"-console", "-nojoy", "-toconsole", "-game", "cstrike",
                                                 "+playdemo", "ov", "1"}));
        // The game runs in the folder that holds the script, not in the cstrike subfolder.
        QCOMPARE(QString::fromStdString(setup.Game->WorkingFolder()), setup.CanonicalGameFolder());
        // The copy must match the listed demo byte for byte.
        QCOMPARE(ReadAll(setup.Target()), ReadAll(setup.Demos.FilePath(QStringLiteral("match.dem"))));
        // A launch that succeeds shows no message.
        QVERIFY(form.ForTests().ShownMessages.isEmpty());
    }

    // Each row gives the speed item, the stored speed and frame rate, and the tail expected after
    // "-game cstrike". Slow gives -1, fast 2, normal 1, and custom the stored 5. Timedemo and
    // benchmark take no speed, and startmovie takes the frame rate (25) instead of a speed.
    void everyModeAndSpeed_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<int>("demoSpeed");
        QTest::addColumn<int>("movieFps");
        QTest::addColumn<QStringList>("command");
        QTest::newRow("play slow") << "play" << "slow" << 5 << 30 << QStringList{"+playdemo", "ov", "-1"};
        QTest::newRow("play fast") << "play" << "fast" << 5 << 30 << QStringList{"+playdemo", "ov", "2"};
        QTest::newRow("play custom 5") << "play" << "custom" << 5 << 30 << QStringList{"+playdemo", "ov", "5"};
        QTest::newRow("viewdemo fast") << "viewdemo" << "fast" << 5 << 30 << QStringList{"+viewdemo", "ov", "2"};
        QTest::newRow("viewdemo normal") << "viewdemo" << "normal" << 5 << 30
                                         << QStringList{"+viewdemo", "ov", "1"};
        QTest::newRow("timedemo slow") << "timedemo" << "slow" << 5 << 30 << QStringList{"+timedemo", "ov"};
        QTest::newRow("benchmark custom") << "benchmark" << "custom" << 5 << 30 << QStringList{"+gg", "ov"};
        QTest::newRow("startmovie 25") << "startmovie" << "fast" << 5 << 25
                                       << QStringList{"+startmovie", "ov", "25"};
    }

    void everyModeAndSpeed()
    {
        QFETCH(QString, mode);
        QFETCH(QString, speed);
        QFETCH(int, demoSpeed);
        QFETCH(int, movieFps);
        QFETCH(QStringList, command);
        TLaunchSetup setup;
        TMainForm& form = setup.Open();
        // Clearing the first field leaves both fields empty, since Open already set the second one
        // to "".
        form.ForTests().Settings.CmdLineParameters.clear();
        form.ForTests().Settings.DemoSpeed = demoSpeed;
        form.ForTests().Settings.MovieFPS = movieFps;
        QVERIFY(setup.Select(QStringLiteral("match.dem")));

        // The menu items are found by their object names as they stand.
        QAction* speedItem = speed == "slow"     ? Action(form, "N101")
                             : speed == "fast"   ? Action(form, "N201")
                             : speed == "custom" ? Action(form, "Custom1")
                                                 : Action(form, "Normal1");
        // Custom1 is checked directly, because clicking it would open the input box.
        if (speedItem == Action(form, "Custom1"))
            form.CheckSpeedItem(Action(form, "Custom1")); // the box itself has its own test
        else
            ClickPopupItem(form, speedItem, Action(form, "Demospeed1"));
        // Whichever way it was chosen, the speed item must now be the checked one.
        QVERIFY(speedItem->isChecked());

        // Play1 sits in the top menu; the other modes sit in the Playextra1 submenu.
        if (mode == "play")
            ClickPopupItem(form, Action(form, "Play1"));
        else
            ClickPopupItem(form,
                           mode == "viewdemo"    ? Action(form, "Viewdemo1")
                           : mode == "timedemo"  ? Action(form, "imedemo1")
                           : mode == "benchmark" ? Action(form, "Benchmark1")
                                                 : Action(form, "startmovie1"),
                           Action(form, "Playextra1"));
        QVERIFY(setup.Game->Recorded());
        // Both parameter fields empty: the line goes on with -toconsole at once.
        QCOMPARE(setup.Arguments(), QStringList({"-toconsole", "-game", "cstrike"}) + command);
    }

    // The second field follows the first. Tabs split words as blanks do, so "+sv_cheats 1" becomes
    // two arguments. Timedemo adds no speed.
    void parametersAreTrimmedAndSplitAtBlanks()
    {
        TLaunchSetup setup;
        TMainForm& form = setup.Open();
        form.ForTests().Settings.CmdLineParameters = "-console -gl ";
        form.ForTests().Settings.CmdLineParametersAdd = "  -dev\t+sv_cheats 1  ";
        QVERIFY(setup.Select(QStringLiteral("match.dem")));
        // Called directly: the menu path is covered by everyModeAndSpeed.
        form.imedemo1Click();
        QCOMPARE(setup.Arguments(), (QStringList{"-console", "-gl", "-dev", "+sv_cheats", "1", "-toconsole",
                                                 "-game", "cstrike", "+timedemo", "ov"}));
    }

    void enterOrADoubleClickOnARowPlaysItAndAClickDoesNot()
    {
        TLaunchSetup setup;
        TMainForm& form = setup.Open();
        QVERIFY(setup.Select(QStringLiteral("match.dem")));
        // A click selects and reads; only a deliberate act plays, whatever the desktop counts as activation.
        const QPoint cell = ListView1(form)->visualRect(ListView1(form)->model()->index(0, 0)).center();
        QTest::mouseClick(ListView1(form)->viewport(), Qt::LeftButton, {}, cell);
        QVERIFY(!setup.Game->Recorded());
        QTest::mouseDClick(ListView1(form)->viewport(), Qt::LeftButton, {}, cell);
        QVERIFY(setup.Game->Recorded());
        // The first five arguments are -console, -nojoy, -toconsole, -game and cstrike.
        QCOMPARE(setup.Arguments().mid(5), (QStringList{"+playdemo", "ov", "1"}));

        // After the game the folder is listed anew, without a selection.
        QVERIFY(QFile::remove(setup.Root.filePath(QStringLiteral("record.txt"))));
        // The game's end causes the folder to be listed again, so the row has to be selected anew.
        QVERIFY(WaitForScan(form));
        QVERIFY(setup.Select(QStringLiteral("match.dem")));
        ListView1(form)->setFocus();
        QTest::keyClick(ListView1(form), Qt::Key_Return);
        QVERIFY(setup.Game->Recorded());
        QVERIFY(QFile::remove(setup.Root.filePath(QStringLiteral("record.txt"))));
        QVERIFY(WaitForScan(form));
        QVERIFY(setup.Select(QStringLiteral("match.dem")));
        // The keypad Enter, marked with KeypadModifier, plays as Return does.
        QTest::keyClick(ListView1(form), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(setup.Game->Recorded());
    }

    void theEnterThatClosesAMessageBoxStartsNothing()
    {
        TLaunchSetup setup;
        TMainForm& form = setup.Open();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(setup.Select(QStringLiteral("match.dem")));
        ListView1(form)->setFocus();

        // The key goes down in the box, which closes; it comes up over the list.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Orvalin"), QStringLiteral("Something happened."),
                        QMessageBox::Ok, &form);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Only the press reaches the box. The release that follows goes to the list, which never
        // saw the press.
        QTest::keyPress(&box, Qt::Key_Return);
        QTRY_VERIFY(!box.isVisible());
        QTest::keyRelease(ListView1(form), Qt::Key_Return);
        // A key held down repeats: neither its repetitions nor its release play.
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QKeyEvent repeatedUp(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        for (int i = 0; i < 3; ++i) {
            QApplication::sendEvent(ListView1(form), &repeated);
            QApplication::sendEvent(ListView1(form), &repeatedUp);
        }
        QTest::keyRelease(ListView1(form), Qt::Key_Return);
        // Waiting 50 ms gives a start that was posted for later the chance to show up before the
        // check.
        QTest::qWait(50);
        QVERIFY(!setup.Game->Recorded());

        // Pressed and released in the list, it plays.
        QTest::keyClick(ListView1(form), Qt::Key_Return);
        QVERIFY(setup.Game->Recorded());
    }

    // Held to close the Options, Enter goes on over the list: its repetitions
    // come as plain presses, or as a release and a press of the same moment,
    // unmarked; none of them, nor the last release, plays.
    void aHeldEnterThatClosesTheOptionsStartsNothing()
    {
        TLaunchSetup setup;
        TMainForm& form = setup.Open();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(setup.Select(QStringLiteral("match.dem")));
        ListView1(form)->setFocus();

        // Sends Return with the given timestamp and no auto-repeat mark, so only the timing links
        // these events to the key held in the dialog.
        const auto send = [&](QWidget* to, QEvent::Type type, quint64 time) {
            QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            key.setTimestamp(time);
            QApplication::sendEvent(to, &key);
        };
        // In the first round only presses follow. In the second, each press comes right after a
        // release with the same timestamp: 16 of each, from 1500 to 1995 ms in 33 ms steps. Each
        // round ends with a release at 2100.
        for (const bool pairs : {false, true}) {
            // A new dialog each round, closed by the press at 1000.
            TOptionsForm options(&form);
            options.show();
            QVERIFY(QTest::qWaitForWindowExposed(&options));
            send(&options, QEvent::KeyPress, 1000);
            QTRY_VERIFY(!options.isVisible());
            for (quint64 time = 1500; time < 2000; time += 33) {
                if (pairs)
                    send(ListView1(form), QEvent::KeyRelease, time);
                send(ListView1(form), QEvent::KeyPress, time);
            }
            send(ListView1(form), QEvent::KeyRelease, 2100);
            QTest::qWait(50);
            QVERIFY(!setup.Game->Recorded());
        }

        // A press of its own, after the key came up, plays.
        send(ListView1(form), QEvent::KeyPress, 3000);
        send(ListView1(form), QEvent::KeyRelease, 3100);
        QVERIFY(setup.Game->Recorded());
    }

    void theSecondPlayPlaysInTheDemosGameToo()
    {
        TLaunchSetup setup;
        TMainForm& form = setup.Open();
        QVERIFY(setup.Select(QStringLiteral("match.dem")));
        QTRY_COMPARE(ListView1(form)->CellBytes(ListView1(form)->SelectedRow(), TDemoListView::GameColumn),
                     "cstrike");
        form.Play1Click();
        QVERIFY(setup.Game->Recorded());
        QVERIFY(QFile::remove(setup.Root.filePath(QStringLiteral("record.txt"))));
        // Removing the copy shows that the second launch copies the demo again.
        QVERIFY(QFile::remove(setup.Target()));

        // The folder is listed anew after the game: the row shows what was read of it.
        QVERIFY(WaitForScan(form));
        // After the new listing, the row still shows what was read from the demo's header.
        QCOMPARE(ColumnTexts(form, TDemoListView::GameColumn), QStringList{"cstrike"});
        QCOMPARE(ColumnTexts(form, TDemoListView::HltvColumn), QStringList{"No"});
        QVERIFY(SelectRowNamed(form, QStringLiteral("match.dem")) >= 0);
        form.Play1Click();
        QVERIFY(setup.Game->Recorded());
        // Arguments two to four: the second launch still uses the demo's own game.
        QCOMPARE(setup.Arguments().mid(2, 3), (QStringList{"-toconsole", "-game", "cstrike"}));
        QVERIFY(QFile::exists(setup.Target()));
        // The copy goes into cstrike, never into the game folder itself.
        QVERIFY(!QFile::exists(setup.GameFolder + QStringLiteral("/ov.dem")));

        // A file written anew under the same name is read anew, not shown from memory.
        QVERIFY(QFile::remove(setup.Root.filePath(QStringLiteral("record.txt"))));
        QVERIFY(WaitForScan(form));
        // The same name, written with different contents.
        setup.Demos.WriteDemo(QStringLiteral("match.dem"), SmallDemo("valve", 40));
        QVERIFY(ShellTreeView1(form)->SetStartFolder(setup.Demos.Path()));
        QVERIFY(WaitForScan(form));
        // A new listing does not reuse what was read before: the cell stays empty until the demo
        // is selected and read again.
        QCOMPARE(ColumnTexts(form, TDemoListView::GameColumn), QStringList{QString()});
        QVERIFY(setup.Select(QStringLiteral("match.dem")));
        QTRY_COMPARE(ColumnTexts(form, TDemoListView::GameColumn), QStringList{"valve"});
    }

    void anExistingCopyIsReplacedAndTheCopyItselfIsNeverDestroyed()
    {
        TLaunchSetup setup;
        TMainForm& form = setup.Open();
        // The old file is longer than the demo, so any leftover tail would show up when the two
        // are compared.
        QFile old(setup.Target());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older, longer demo that must not survive in any part");
        old.close();
        QVERIFY(setup.Select(QStringLiteral("match.dem")));
        form.Play1Click();
        const QByteArray demo = ReadAll(setup.Demos.FilePath(QStringLiteral("match.dem")));
        QCOMPARE(ReadAll(setup.Target()), demo);

        // Playing the copy itself, listed from the game's own folder, keeps it whole.
        QVERIFY(ShellTreeView1(form)->SetStartFolder(setup.GameFolder + QStringLiteral("/cstrike")));
        QVERIFY(WaitForScan(form));
        // Resets the record before this second launch.
        QVERIFY(QFile::remove(setup.Root.filePath(QStringLiteral("record.txt"))));
        QVERIFY(SelectRowNamed(form, QStringLiteral("ov.dem")) >= 0);
        QTRY_COMPARE(ListView1(form)->CellBytes(ListView1(form)->SelectedRow(), TDemoListView::GameColumn),
                     "cstrike");
        form.Play1Click();
        QVERIFY(setup.Game->Recorded());
        QVERIFY(form.ForTests().ShownMessages.isEmpty());
        // The copy onto itself leaves the bytes exactly as they were.
        QCOMPARE(ReadAll(setup.Target()), demo);
        QCOMPARE(setup.Arguments().mid(3, 2), (QStringList{"-game", "cstrike"}));
    }

    // With an empty Game cell, the copy goes to the game folder's root, "-game" gets no value, and
    // no message is shown.
    void anEmptyGameCellCopiesIntoTheGameFolderItself()
    {
        TLaunchSetup setup;
        // Not a demo: its header is never read, so the Game cell stays empty.
        setup.Demos.WriteBytes(QStringLiteral("broken.dem"), 100);
        TMainForm& form = setup.Open();
        QVERIFY(setup.Select(QStringLiteral("broken.dem")));
        QCOMPARE(ListView1(form)->CellBytes(ListView1(form)->SelectedRow(), TDemoListView::GameColumn), "");
        form.Play1Click();
        QVERIFY(form.ForTests().ShownMessages.isEmpty());
        QVERIFY(QFile::exists(setup.GameFolder + QStringLiteral("/ov.dem")));
        // "-game" then the mode: an empty Game cell adds no empty argument.
        QCOMPARE(setup.Arguments(), (QStringList{"-console", "-nojoy", "-toconsole", "-game", "+playdemo",
                                                 "ov", "1"}));
    }

    // Each case expects exactly one message, or none. Only the unstartable game leaves a record to
    // check, and no case here leaves one.
    void theLaunchMessages()
    {
        TLaunchSetup setup;
        setup.Demos.WriteDemo(QStringLiteral("czero.dem"), SmallDemo("czero"));
        setup.Demos.WriteDemo(QStringLiteral("again.dem"), SmallDemo("cstrike"));
        TMainForm& form = setup.Open();

        // No selected row: nothing, not even a message.
        ListView1(form)->clearSelection();
        form.Play1Click();
        QVERIFY(form.ForTests().ShownMessages.isEmpty());
        QVERIFY(!setup.Game->Recorded());

        QVERIFY(setup.Select(QStringLiteral("match.dem")));
        // The row is still listed, but its file is gone by the time Play is clicked.
        QVERIFY(QFile::remove(setup.Demos.FilePath(QStringLiteral("match.dem"))));
        form.Play1Click();
        QCOMPARE(form.ForTests().ShownMessages, QStringList{"[ERROR:0] Play aborted. Could not find demofile."});

        // The game's folder has no czero folder: the copy fails with the system's text.
        form.ForTests().ShownMessages.clear();
        QVERIFY(setup.Select(QStringLiteral("czero.dem")));
        form.Play1Click();
        QCOMPARE(form.ForTests().ShownMessages.size(), 1);
        // "[Error:3] " is exactly 10 characters, so a longer message means some system text
        // follows it.
        QVERIFY2(form.ForTests().ShownMessages[0].startsWith("[Error:3] ") && form.ForTests().ShownMessages[0].size() > 10,
                 qPrintable(form.ForTests().ShownMessages[0]));
        // Then where the copy was to go, the missing folder, and where the game is set.
        const QStringList copyLines = form.ForTests().ShownMessages[0].split('\n');
        QCOMPARE(copyLines.size(), 4);
        QVERIFY2(copyLines[1].contains(setup.GameFolder + "/czero/ov.dem"), qPrintable(copyLines[1]));
        QVERIFY2(copyLines[2].contains("\"czero\""), qPrintable(copyLines[2]));
        QVERIFY2(copyLines[3].contains("Tools, Options..."), qPrintable(copyLines[3]));
        // The copy does not create the missing game subfolder.
        QVERIFY(!QDir(setup.GameFolder + "/czero").exists());
        QVERIFY(!setup.Game->Recorded());

        form.ForTests().ShownMessages.clear();
        QVERIFY(setup.Select(QStringLiteral("again.dem")));
        // This setting points into the right folder, but at a file that does not exist.
        form.ForTests().Settings.GamePath = (setup.GameFolder + QStringLiteral("/missing.exe")).toStdString();
        form.Play1Click();
        QCOMPARE(form.ForTests().ShownMessages.size(), 1);
        QCOMPARE(form.ForTests().ShownMessages[0].split('\n'),
                 (QStringList{"[ERROR:4] Play aborted. Could not locate hl.exe/cstrike.exe",
                              "There is no game at \"" + setup.GameFolder + "/missing.exe\".",
                              "Choose the game (hl.exe, hl.sh or hl_linux) under Tools, Options..."}));

        // A game that cannot be started: the message, and the window shown again.
        form.ForTests().ShownMessages.clear();
        // The file exists but is not a program the system can start.
        const QString plain = setup.GameFolder + QStringLiteral("/hl_plain");
        QFile file(plain);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a program");
        file.close();
        form.ForTests().Settings.GamePath = plain.toStdString();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Play1Click();
        QCOMPARE(form.ForTests().ShownMessages, QStringList{"[Error:1] Problem while starting Game."});
        // The window was hidden for the launch and must be shown again when the start fails.
        QVERIFY(form.isVisible());
    }

    void theWindowIsHiddenWhileTheGameRunsAndItsFolderListedAgainAfter()
    {
        // The game runs for 0.4 seconds, about twenty ticks of the 20 ms timer.
        TLaunchSetup setup(0.4);
        TMainForm& form = setup.Open();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(setup.Select(QStringLiteral("match.dem")));
        int ticksWhileRunning = 0;
        bool visibleMeanwhile = false;
        // A timer still fires while the game runs: the event loop is not frozen.
        QTimer tick;
        // Ticks are counted only while the form reports a running game, and visibility is sampled
        // at each of them.
        connect(&tick, &QTimer::timeout, &form, [&] {
            if (!form.GameRunning())
                return;
            ++ticksWhileRunning;
            visibleMeanwhile |= form.isVisible();
        });
        tick.start(20);
        // The spy is made before the launch, so it catches the listing that follows the game.
        QSignalSpy listed(&form, &TMainForm::ScanFinished);
        form.Play1Click();
        tick.stop();
        QVERIFY(setup.Game->Recorded());
        QVERIFY(ticksWhileRunning > 0);
        QVERIFY(!visibleMeanwhile);
        QVERIFY(form.isVisible());
        // Once Play1Click returns, the game has ended and the window is back.
        QVERIFY(!form.GameRunning());
        QTRY_VERIFY(listed.count() >= 1);
        QCOMPARE(ColumnTexts(form, 0), QStringList{"match.dem"});
    }

    void theCustomSpeedBox_data()
    {
        // Rows follow these rules. A valid number is stored, and 1 checks Normal while any other
        // value checks Custom. Letters, or 2147483648, one past the int range, show "Not a valid
        // number." and check Normal. A cancel keeps the stored value and checks Custom or Normal
        // as it is 1 or not.
        QTest::addColumn<QString>("entered"); // "<cancel>" cancels the box
        QTest::addColumn<int>("storedBefore");
        QTest::addColumn<int>("storedAfter");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<bool>("message");
        QTest::newRow("5") << "5" << 1 << 5 << "custom" << false;
        QTest::newRow("1 checks Normal") << "1" << 7 << 1 << "normal" << false;
        QTest::newRow("negative") << " -3 " << 1 << -3 << "custom" << false;
        QTest::newRow("letters") << "fast" << 7 << 7 << "normal" << true;
        QTest::newRow("too large") << "2147483648" << 7 << 7 << "normal" << true;
        QTest::newRow("cancelled keeps 7") << "<cancel>" << 7 << 7 << "custom" << false;
        QTest::newRow("cancelled keeps 1") << "<cancel>" << 1 << 1 << "normal" << false;
    }

    void theCustomSpeedBox()
    {
        QFETCH(QString, entered);
        QFETCH(int, storedBefore);
        QFETCH(int, storedAfter);
        QFETCH(QString, checked);
        QFETCH(bool, message);
        TLaunchSetup setup;
        QStringList asked;
        TMainFormOptions options;
        // Stands in for the input box: it records the title, the prompt and the pre-filled text,
        // and returns false to cancel.
        options.InputQuery = [&](const QString& title, const QString& prompt, QString& text) {
            asked << title << prompt << text;
            if (entered == "<cancel>")
                return false;
            text = entered;
            return true;
        };
        TMainForm& form = setup.Open(std::move(options));
        form.ForTests().Settings.DemoSpeed = storedBefore;
        // Fast is checked first, so the final check shows that the box changed the speed item.
        form.CheckSpeedItem(Action(form, "N201"));
        QVERIFY(setup.Select(QStringLiteral("match.dem")));
        ClickPopupItem(form, Action(form, "Custom1"), Action(form, "Demospeed1"));
        QCOMPARE(asked, (QStringList{"Custom demospeed", "Please enter your desired demospeed.",
                                     QString::number(storedBefore)}));
        QCOMPARE(form.ForTests().Settings.DemoSpeed, storedAfter);
        QCOMPARE(form.ForTests().ShownMessages, message ? QStringList{"Not a valid number."} : QStringList{});
        QVERIFY((checked == "custom" ? Action(form, "Custom1") : Action(form, "Normal1"))->isChecked());
        // After the box, the speed group still has a checked item.
        QCOMPARE(Part<QActionGroup>(form, "SpeedGroup")->checkedAction()->isChecked(), true);

        form.Play1Click();
        // The stored speed is used only when Custom is checked. With letters entered, the line
        // ends in "1" although 7 is stored.
        QCOMPARE(setup.Arguments().mid(5),
                 (QStringList{"+playdemo", "ov", QString::number(checked == "custom" ? storedAfter : 1)}));
    }

    void theFrameRateBoxAndWhatIsSaved()
    {
        TLaunchSetup setup;
        // The first answer is valid; the second, "25 fps", is not a number.
        QStringList answers{"25", "25 fps"};
        QStringList asked;
        TMainFormOptions options;
        options.InputQuery = [&](const QString& title, const QString& prompt, QString& text) {
            asked << title << prompt << text;
            text = answers.takeFirst();
            return true;
        };
        TMainForm& form = setup.Open(std::move(options));
        QVERIFY(setup.Select(QStringLiteral("match.dem")));
        // Slow is checked first, so the test can show the frame-rate box leaves the speed alone.
        form.CheckSpeedItem(Action(form, "N101"));
        ClickPopupItem(form, Action(form, "SetFPS1"), Action(form, "Playextra1"));
        // Pre-filled with the 30 set by Open.
        QCOMPARE(asked, (QStringList{"Custom fps", "Please enter your desired recording framerate.", "30"}));
        QCOMPARE(form.ForTests().Settings.MovieFPS, 25);
        QVERIFY(Action(form, "N101")->isChecked()); // no speed item changes
        // The menu's popup handler refreshes the item's caption with the current frame rate.
        form.DemoViewMenuPopup();
        QCOMPARE(Action(form, "SetFPS1")->text(), QStringLiteral("&Set Startmovie FPS (25) ..."));
        form.startmovie1Click();
        QCOMPARE(setup.Arguments().mid(5), (QStringList{"+startmovie", "ov", "25"}));

        form.SetFPS1Click();
        // The invalid second answer keeps 25 and shows one message.
        QCOMPARE(form.ForTests().ShownMessages, QStringList{"Not a valid number."});
        QCOMPARE(form.ForTests().Settings.MovieFPS, 25);

        // The numbers reach the store at close; the checked speed item does not.
        form.ForTests().Settings.DemoSpeed = 4;
        form.CheckSpeedItem(Action(form, "Custom1"));
        QVERIFY(form.close());
        // Settings are read back from the store in the temporary home, as the next start would
        // read them.
        auto store = MakeUserRegistryStore(setup.Home.Environment);
        TOrvalinSettings stored;
        LoadSettings(stored, *store, setup.Home.Environment);
        QCOMPARE(stored.MovieFPS, 25);
        QCOMPARE(stored.DemoSpeed, 4);
        TMainForm next(setup.Home.Options());
        // With 4 stored and Custom checked at close, a new window still starts at Normal, so the
        // checked item is not what is saved.
        QVERIFY(Action(next, "Normal1")->isChecked());
    }

    // Last: it runs the application's own event loop until the program ends.
    void closeOnPlayEndsTheProgramWithoutWaitingForTheGame()
    {
        // The game runs for 1.5 seconds, so the program ends well before the game writes its
        // record.
        TLaunchSetup setup(1.5);
        TMainForm& form = setup.Open();
        form.ForTests().Settings.CloseOnPlay = true;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(setup.Select(QStringLiteral("match.dem")));

        // Starts as true, so the check fails if the launch never ran.
        bool recordedAtReturn = true;
        // Launching from a zero timer puts the click inside the application's event loop, which
        // has to end by itself.
        QTimer::singleShot(0, &form, [&] {
            form.Play1Click();
            recordedAtReturn = setup.Game->Recorded();
        });
        // Ends the loop with 1 if the program does not end by itself.
        QObject guard;
        QTimer::singleShot(10000, &guard, [] { QCoreApplication::exit(1); });
        // exec returns 0 only when the program ends by itself; the guard's timer would make it
        // return 1.
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!recordedAtReturn);
        QVERIFY(!form.isVisible());
        // The game keeps running after the loop ends; its record should appear within 10 seconds.
        QVERIFY(setup.Game->WaitForRecord(10s));
        QCOMPARE(setup.Arguments().mid(5), (QStringList{"+playdemo", "ov", "1"}));
        // Closing saved the settings.
        auto store = MakeUserRegistryStore(setup.Home.Environment);
        TOrvalinSettings stored;
        LoadSettings(stored, *store, setup.Home.Environment);
        QVERIFY(stored.CloseOnPlay);
        // The folder listed at close is saved as the last directory.
        QCOMPARE(QString::fromStdString(stored.LastDirectory), setup.Demos.Path());
    }
};

// QTEST_MAIN creates the application and runs the private slots in the order they are declared,
// which is why the close-on-play test comes last.
QTEST_MAIN(LaunchTest)
#include "launch_test.moc"
