// The window with recordings that do not read to their end: an early end
// shows in the Errors tab, the row and the status bar; a recording without its
// directory is read as an interrupted one, and "Repair Demo..." writes a
// repaired copy beside it and selects it.

#include "GuiTestSupport.h"

#include "app/folder/RepairedCopy.h"
#include "gui/DemoListView.h"
#include "gui/DetailsPages.h"
#include "gui/QtText.h"
#include "gui/ShellTreeView.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace orvalin;
using namespace orvalin::guitest;

namespace {

// A recording the game did not finish: no directory, its offset 0.
demobuilder::TDemoBuilder CrashedDemo()
{
    // Only the two fields below differ from good.dem, so any difference in how the two read comes
    // from the missing directory.
    demobuilder::TDemoBuilder demo = SmallDemo("valve", 5);
    demo.OmitDirectory = true;
    demo.DirOffset = 0;
    return demo;
}

} // namespace

class RepairTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests: all three demos go into the shared folder and are reused, while
    // each test builds its own home and window.
    void initTestCase()
    {
        Folder.WriteDemo("crashed.dem", CrashedDemo());
        Folder.WriteDemo("good.dem", SmallDemo("valve", 5));
        demobuilder::TDemoBuilder broken = SmallDemo("valve", 5);
        // The last segment declares a game-data length far beyond the bytes that follow, so
        // reading stops before the end of the file.
        broken.Segments.back().GameDataDeclared(0x7FFFFFFF, {1});
        Folder.WriteDemo("broken.dem", broken);
    }

    void anEarlyEndShowsInErrorsTheRowAndTheStatusBar()
    {
        TTempHome home;
        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(Folder.Path()));
        QVERIFY(WaitForScan(form));
        const int row = SelectRowNamed(form, "broken.dem");
        QVERIFY(WaitForReading(form));
        const QString errors = PageControl1(form)->mErrors->toPlainText();
        QVERIFY2(errors.startsWith("Reading ended early at offset "), qPrintable(errors));
        // An early end gives the row picture 1; the good row checked at the end of this test has
        // picture 0.
        QCOMPARE(ListView1(form)->Picture(row), 1);
        // The list keeps the server cell as raw bytes, so it is converted with ToQString before
        // being compared with the error text.
        QCOMPARE(ToQString(ListView1(form)->CellBytes(row, TDemoListView::ServerColumn)), errors);
        QVERIFY(StatusPanel(form, 1)->text().endsWith("% (ended early)"));
        // The whole short text shows; the long one is its tooltip.
        form.show();
        // Widths are only real once the window is shown and exposed, which the clipping check
        // below relies on.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QLabel* progress = StatusPanel(form, 1);
        // Measured in the label's own font against its contents rect, so the short status text is
        // never cut off; the width is printed if it is.
        QVERIFY2(progress->fontMetrics().horizontalAdvance(progress->text()) <= progress->contentsRect().width(),
                 qPrintable(QString::number(progress->contentsRect().width())));
        QCOMPARE(progress->toolTip(), errors);

        // A good demo shows none of it.
        SelectRowNamed(form, "good.dem");
        QVERIFY(WaitForReading(form));
        QCOMPARE(PageControl1(form)->mErrors->toPlainText(), QString());
        QVERIFY(!StatusPanel(form, 1)->text().contains("ended early"));
        QCOMPARE(StatusPanel(form, 1)->toolTip(), QString());
        // SelectRowNamed is used here to get the good row's index for the picture check.
        QCOMPARE(ListView1(form)->Picture(SelectRowNamed(form, "good.dem")), 0);
    }

    void aRecordingWithoutItsDirectoryIsReadAndRepaired()
    {
        TTempHome home;
        TMainFormOptions options = home.Options();
        QString proposed;
        // The save dialog is replaced by a callback that records the suggested name and accepts it
        // unchanged, so the test sees where the copy goes without any user input.
        options.SaveFileName = [&](const QString&, const QString& suggestion, const QString&) {
            proposed = suggestion;
            return suggestion;
        };
        TMainForm form(options);
        QVERIFY(ShellTreeView1(form)->SetStartFolder(Folder.Path()));
        QVERIFY(WaitForScan(form));

        SelectRowNamed(form, "good.dem");
        QVERIFY(WaitForReading(form));
        // The action's enabled state is checked after the popup handler runs, as the user would
        // see it in the menu.
        form.DemoViewMenuPopup();
        // A demo that reads to its end offers no repair.
        QVERIFY(!Action(form, "Repairdemo1")->isEnabled());

        SelectRowNamed(form, "crashed.dem");
        QVERIFY(WaitForReading(form));
        QCOMPARE(PageControl1(form)->mErrors->toPlainText(),
                 QStringLiteral("Bogus number of directory entries.\n"
                                "No directory: read as an interrupted recording."));
        // Read as an interrupted recording it reaches 100%, with no "ended early" note.
        QCOMPARE(StatusPanel(form, 1)->text(), QStringLiteral("100%"));
        form.DemoViewMenuPopup();
        QVERIFY(Action(form, "Repairdemo1")->isEnabled());

        Action(form, "Repairdemo1")->trigger();
        // The suggestion is the original name with "_repaired" before the extension, in the same
        // folder.
        QCOMPARE(proposed, Folder.FilePath("crashed_repaired.dem"));
        // Writing the copy leads to a rescan, after which the copy is the selected row and is read
        // cleanly.
        QVERIFY(WaitForScan(form));
        QCOMPARE(ColumnTexts(form, TDemoListView::NameColumn).at(ListView1(form)->SelectedRow()),
                 QStringLiteral("crashed_repaired.dem"));
        QVERIFY(WaitForReading(form));
        QCOMPARE(PageControl1(form)->mErrors->toPlainText(), QString());
        // No message box was shown at any step.
        QVERIFY(form.ForTests().ShownMessages.isEmpty());
        // The original recording stays beside its repaired copy.
        QVERIFY(QFile::exists(Folder.FilePath("crashed.dem")));
    }

private:
    TDemoFolder Folder;
};

QTEST_MAIN(RepairTest)
#include "repair_test.moc"
