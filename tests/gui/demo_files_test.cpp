// The demo list as a file browser: the listed folder is watched (demos the
// game writes appear, grow and go), F5 looks again, Delete moves demos to the
// trash after asking, F2 renames in place, and cut-off cells show their text
// as a tooltip.

#include "GuiTestSupport.h"

#include "gui/DemoListView.h"
#include "gui/DetailsPages.h"
#include "gui/ShellTreeView.h"
#include "gui/widgets/FollowEnd.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace orvalin;
using namespace orvalin::guitest;

namespace {

void Append(const QString& path, int bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(QByteArray(bytes, 'x')) != bytes)
        qFatal("cannot append to %s", qPrintable(path));
}

// The window on a folder, its questions answered by the test.
struct TFilesSetup {
    TFilesSetup()
    {
        TMainFormOptions options = Home.Options();
        options.Confirm = [this](const QString& question) {
            Questions.append(question);
            return Answer;
        };
        Form = std::make_unique<TMainForm>(std::move(options));
        Form->show();
        if (!QTest::qWaitForWindowExposed(Form.get()))
            qFatal("the window was not shown");
    }

    bool List()
    {
        return ShellTreeView1(*Form)->SetStartFolder(Demos.Path()) && WaitForScan(*Form);
    }

    // The tooltip a hover over the cell shows; empty when none.
    QString ToolTipOf(int row, int column)
    {
        QToolTip::hideText();
        // It fades out on a timer.
        QDeadlineTimer deadline(5000);
        while (QToolTip::isVisible() && !deadline.hasExpired())
            QTest::qWait(10);
        const QRect cell = ListView1(*Form)->visualRect(ListView1(*Form)->model()->index(row, column));
        QWidget* viewport = ListView1(*Form)->viewport();
        QHelpEvent event(QEvent::ToolTip, cell.center(), viewport->mapToGlobal(cell.center()));
        QApplication::sendEvent(viewport, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    TTempHome Home;
    TDemoFolder Demos;
    std::unique_ptr<TMainForm> Form;
    QStringList Questions;
    bool Answer = true;
};

} // namespace

class DemoFilesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The trash of a home of the test's own.
        qputenv("XDG_DATA_HOME", DataHome.path().toLocal8Bit());
    }

    void aFileWrittenIntoTheListedFolderAppearsGrowsAndGoes()
    {
        TFilesSetup setup;
        setup.Demos.WriteDemo("a.dem", SmallDemo("cstrike"));
        QVERIFY(setup.List());
        TMainForm& form = *setup.Form;
        SelectRowNamed(form, "a.dem");
        QVERIFY(WaitForReading(form));

        // The game starts a new recording.
        setup.Demos.WriteBytes("b.dem", 100);
        QTRY_COMPARE_WITH_TIMEOUT(ColumnTexts(form, 0), (QStringList{"a.dem", "b.dem"}), 10000);
        // The rows that were there keep their cells and the selection.
        QCOMPARE(ColumnTexts(form, TDemoListView::GameColumn), (QStringList{"cstrike", QString()}));
        QCOMPARE(ListView1(form)->SelectedRow(), 0);
        // It grows while the game writes it.
        Append(setup.Demos.FilePath("b.dem"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(ColumnTexts(form, TDemoListView::SizeColumn), (QStringList{"1KB", " 20KB"}), 10000);
        // Another program removes one.
        QVERIFY(QFile::remove(setup.Demos.FilePath("a.dem")));
        QTRY_COMPARE_WITH_TIMEOUT(ColumnTexts(form, 0), QStringList{"b.dem"}, 10000);

        // F5 looks at once.
        QSignalSpy refreshed(&form, &TMainForm::FolderRefreshed);
        setup.Demos.WriteBytes("c.dem", 10);
        QTest::keyClick(&form, Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(ColumnTexts(form, 0).contains("c.dem"), 10000);
        QVERIFY(refreshed.count() >= 1);
    }

    void deleteMovesTheDemoToTheTrashAfterAsking()
    {
        TFilesSetup setup;
        setup.Demos.WriteDemo("a.dem", SmallDemo("cstrike", 200000));
        setup.Demos.WriteDemo("b.dem", SmallDemo("valve"));
        QVERIFY(setup.List());
        TMainForm& form = *setup.Form;
        ListView1(form)->setFocus();
        SelectRowNamed(form, "a.dem");
        QTRY_VERIFY(!form.ForTests().View.General.Modification.empty());

        setup.Answer = false;
        form.DemoViewMenuPopup();
        QVERIFY(Action(form, "Delete1")->isEnabled());
        Action(form, "Delete1")->trigger();
        QCOMPARE(setup.Questions, QStringList{"Move \"a.dem\" to the trash?"});
        QVERIFY(QFile::exists(setup.Demos.FilePath("a.dem")));

        // Deleted while it is read: the reading stops first.
        setup.Answer = true;
        QTest::keyClick(ListView1(form), Qt::Key_Delete);
        QCOMPARE(setup.Questions.size(), 2);
        QVERIFY(!QFile::exists(setup.Demos.FilePath("a.dem")));
        QVERIFY(QFile::exists(DataHome.filePath("Trash/files/a.dem")));
        // Its details went with its row.
        const THLDemoFile* file = form.ForTests().Presenter.DemoFile();
        QVERIFY(!file || file->FileName != setup.Demos.FilePath("a.dem").toStdString());
        QVERIFY(form.ForTests().View.General.Name != "a.dem");
        QCOMPARE(ColumnTexts(form, 0), QStringList{"b.dem"});
        QVERIFY(form.ForTests().ShownMessages.isEmpty());
    }

    void f2RenamesTheDemoInPlaceAddsDemAndRefusesTakenOrForeignNames()
    {
        TFilesSetup setup;
        setup.Demos.WriteDemo("a.dem", SmallDemo("cstrike"));
        setup.Demos.WriteBytes("b.dem", 10);
        QVERIFY(setup.List());
        TMainForm& form = *setup.Form;
        ListView1(form)->setFocus();
        SelectRowNamed(form, "a.dem");
        QVERIFY(WaitForReading(form));

        const auto rename = [&](const QString& name) {
            QTest::keyClick(ListView1(form), Qt::Key_F2);
            QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor);
            QCOMPARE(editor->text(), ColumnTexts(form, 0).value(ListView1(form)->SelectedRow()));
            editor->setText(name);
            // The key goes down in the editor, which closes; it comes up over
            // the list, and plays nothing (no game is set: Play would complain).
            QTest::keyPress(editor, Qt::Key_Return);
            // The typed name is handled after the editor has closed.
            QTRY_VERIFY(editor.isNull());
            QTest::keyRelease(ListView1(form), Qt::Key_Return);
            QCoreApplication::processEvents();
        };
        rename("b.dem");
        QCOMPARE(form.ForTests().ShownMessages, QStringList{"A file named \"b.dem\" already exists."});
        rename(".dem");
        QCOMPARE(form.ForTests().ShownMessages.value(1), QString("\".dem\" cannot be the name of a demo."));
        QCOMPARE(ColumnTexts(form, 0), (QStringList{"a.dem", "b.dem"}));
        QVERIFY(QFile::exists(setup.Demos.FilePath("a.dem")));

        // Typed without ".dem", the name gets it.
        rename("z-final");
        QTRY_COMPARE(ColumnTexts(form, 0), (QStringList{"b.dem", "z-final.dem"}));
        QCOMPARE(form.ForTests().ShownMessages.size(), 2);
        QVERIFY(!QFile::exists(setup.Demos.FilePath("a.dem")));
        QVERIFY(QFile::exists(setup.Demos.FilePath("z-final.dem")));
        const int row = ListView1(form)->FindRowByPath(setup.Demos.FilePath("z-final.dem").toStdString());
        QCOMPARE(row, 1);
        QCOMPARE(ListView1(form)->SelectedRow(), row);
        // What was read stays with the renamed file, and the details name it.
        QCOMPARE(ListView1(form)->CellBytes(row, TDemoListView::GameColumn), "cstrike");
        QVERIFY(WaitForReading(form));
        QCOMPARE(form.ForTests().View.General.Name, "z-final.dem");
    }

    void cutOffCellsShowTheirTextAsATooltipAndSizesFit()
    {
        TFilesSetup setup;
        const QString longName = "a-demo-with-a-name-far-too-long-for-the-name-column-of-the-list.dem";
        setup.Demos.WriteBytes(longName, 10);
        setup.Demos.WriteBytes("b.dem", int64_t{1} << 30); // sparse: 1,048,576KB
        QVERIFY(setup.List());
        TMainForm& form = *setup.Form;
        QCOMPARE(setup.ToolTipOf(0, TDemoListView::NameColumn), longName);
        QCOMPARE(setup.ToolTipOf(1, TDemoListView::NameColumn), QString());
        QCOMPARE(ColumnTexts(form, TDemoListView::SizeColumn).value(1), QString("1,048,576KB"));
        QCOMPARE(setup.ToolTipOf(1, TDemoListView::SizeColumn), QString());
        // The message list's columns share its width.
        QHeaderView* header = PageControl1(form)->lwGmsgList->horizontalHeader();
        QCOMPARE(header->sectionResizeMode(1), QHeaderView::Stretch);
    }

    void aListFollowsNewRowsOnlyWhileScrolledToItsEnd()
    {
        QListWidget list;
        list.resize(200, 100);
        FollowTheEnd(list.verticalScrollBar());
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QScrollBar* bar = list.verticalScrollBar();
        const auto add = [&](int count) {
            for (int i = 0; i < count; ++i)
                list.addItem(QString::number(list.count()));
            QCoreApplication::processEvents();
        };
        add(50);
        QTRY_VERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
        add(50);
        QTRY_COMPARE(bar->value(), bar->maximum());
        bar->setValue(3);
        add(50);
        QCOMPARE(bar->value(), 3);
        bar->setValue(bar->maximum());
        add(10);
        QTRY_COMPARE(bar->value(), bar->maximum());
    }

private:
    QTemporaryDir DataHome;
};

QTEST_MAIN(DemoFilesTest)
#include "demo_files_test.moc"
