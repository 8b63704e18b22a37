// The library in the window: the search field and its results across
// folders, the cells of known demos at once, demos deleted, renamed or gone
// leaving it, and the window writing its readings while orvalin-cli indexes
// into the same library.

#include "GuiTestSupport.h"

#include "gui/DemoListView.h"
#include "gui/LibraryPanel.h"
#include "gui/LibraryWatch.h"
#include "gui/ShellTreeView.h"
#include "library/LibraryIndexer.h"
#include "library/LibraryPath.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <filesystem>

using namespace orvalin;
using namespace orvalin::guitest;

namespace {

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVALIN_TEST_TSAN 1
#endif
#endif

const char* const kNameChange = "cstrike-de_dust2-name-change.dem";

// Copies a demo from the shared demo directory into the temporary folder under a new name. The
// name may contain subfolders, which must exist already. std::filesystem::copy_file throws when
// the source is missing or the target exists, which fails the test instead of overwriting.
void CopyShared(const TDemoFolder& folder, const char* demo, const QString& name) {
    std::filesystem::copy_file(std::string(ORVALIN_SHARED_DEMOS) + "/" + demo, folder.FilePath(name).toStdString());
}

} // namespace

// Each slot builds its own temporary home, demo folders and main window. The only thing the tests
// share is the data home set in initTestCase.
class LibraryTest : public QObject {
    Q_OBJECT
    QTemporaryDir DataHome;

private slots:
    // Runs once before every slot. The QTemporaryDir member lives as long as the test object, so
    // XDG_DATA_HOME names an existing directory for every test that follows.
    void initTestCase() {
        // The trash of a home of the test's own.
        qputenv("XDG_DATA_HOME", DataHome.path().toLocal8Bit());
    }

    // Three copies are indexed across two folders. A search must list both matching copies, with
    // an extra column for their folders. Escape must restore the start folder and forget a reading
    // that is not in it.
    void findsAPlayerAcrossFoldersAndEscapeReturnsToTheFolder()
    {
        TTempHome home;
        TDemoFolder first, second;
        CopyShared(first, kNameChange, "first.dem");
        CopyShared(first, "valve-c1a0-basic.dem", "valve.dem");
        CopyShared(second, kNameChange, "second.dem");
        // Both folders are indexed before the window starts, so the search finds the demos without
        // the window reading them. valve.dem is indexed but lacks the player, so only the two
        // copies of the name-change demo match.
        IndexDemos(DefaultLibraryPath(home.Environment),
                   FindDemosBelow({first.Path().toStdString(), second.Path().toStdString()}), TIndexOptions{2});

        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(first.Path()));
        QVERIFY(WaitForScan(form));
        QLineEdit* field = LibraryPanel(form)->SearchField;
        QVERIFY(field->isEnabled());
        field->setFocus();
        // Typing alone does not search: the Return below runs the query and switches the list to
        // results.
        QTest::keyClicks(field, "player:KARAUL0V");
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(LibraryPanel(form)->ShowingResults());
        // In order of path (the temporary folders' names decide which comes first).
        const bool firstFirst = first.Path() < second.Path();
        QCOMPARE(ColumnTexts(form, TDemoListView::NameColumn),
                 firstFirst ? (QStringList{"first.dem", "second.dem"}) : (QStringList{"second.dem", "first.dem"}));
        // Index ColumnCount lies past the folder list's own columns, so it is the extra folder
        // column of the results. The check at 93 confirms that the extra column is gone after
        // Escape.
        QCOMPARE(ColumnTexts(form, TDemoListView::ColumnCount),
                 firstFirst ? (QStringList{first.Path(), second.Path()}) : (QStringList{second.Path(), first.Path()}));
        QCOMPARE(ColumnTexts(form, TDemoListView::GameColumn), (QStringList{"cstrike", "cstrike"}));

        // A result reads as a row of a folder does.
        QVERIFY(SelectRowNamed(form, "second.dem") >= 0);
        // Selecting a result starts a reading, just as a folder row does. WaitForReading blocks
        // until that reading is done, so the view's fields can be compared.
        QVERIFY(WaitForReading(form));
        QCOMPARE(QString::fromStdString(form.ForTests().View.General.Map), QString("de_dust2, cs_assault")); // it changes map

        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!LibraryPanel(form)->ShowingResults());
        QVERIFY(field->text().isEmpty());
        // Escape rescans the start folder, so the test waits for the scan before comparing rows.
        QVERIFY(WaitForScan(form));
        QCOMPARE(ListView1(form)->columnCount(), int(TDemoListView::ColumnCount));
        QCOMPARE(ColumnTexts(form, TDemoListView::NameColumn), (QStringList{"first.dem", "valve.dem"}));
        // The result read last is not in the folder: its details are gone.
        QCOMPARE(QString::fromStdString(form.ForTests().View.General.Name), QString());
        // The presenter holds no demo file either, not just an empty view.
        QVERIFY(!form.ForTests().Presenter.DemoFile());

        // A search whose results lack the demo shown empties its details too.
        QVERIFY(SelectRowNamed(form, "valve.dem") >= 0);
        // valve.dem is now the demo shown. It has none of the player's names, so the search below
        // hides it and must clear its details.
        QVERIFY(WaitForReading(form));
        QTest::keyClicks(field, "player:KARAUL0V");
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(LibraryPanel(form)->ShowingResults());
        QCOMPARE(QString::fromStdString(form.ForTests().View.General.Name), QString());
    }

    // Only hltv.dem has an index entry that matches its file. changed.dem is appended to after
    // indexing, and unknown.dem is never indexed. Neither is selected, so their cells stay empty
    // while hltv.dem's come from the library alone.
    void knownDemosShowTheirCellsWithoutBeingRead()
    {
        TTempHome home;
        TDemoFolder folder;
        CopyShared(folder, "cstrike-hltv-cs_assault.dem", "hltv.dem");
        CopyShared(folder, kNameChange, "changed.dem");
        CopyShared(folder, "valve-c1a0-basic.dem", "unknown.dem");
        IndexDemos(DefaultLibraryPath(home.Environment),
                   {folder.FilePath("hltv.dem").toStdString(), folder.FilePath("changed.dem").toStdString()},
                   TIndexOptions{1});
        // Written after indexing: its entry is of another state of the file.
        QFile changed(folder.FilePath("changed.dem"));
        QVERIFY(changed.open(QIODevice::Append));
        // Four bytes added after the entry was written, so the file on disk no longer matches its
        // entry.
        changed.write("more");
        changed.close();

        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(folder.Path()));
        QVERIFY(WaitForScan(form));
        // Rows come in name order, and the cell lists below follow that order.
        QCOMPARE(ColumnTexts(form, TDemoListView::NameColumn), (QStringList{"changed.dem", "hltv.dem", "unknown.dem"}));
        QCOMPARE(ColumnTexts(form, TDemoListView::HltvColumn), (QStringList{"", "Yes", ""}));
        QCOMPARE(ColumnTexts(form, TDemoListView::GameColumn), (QStringList{"", "cstrike", ""}));
        QCOMPARE(ColumnTexts(form, TDemoListView::ServerColumn),
                 (QStringList{"", "Counter-Strike 1.6 Server:0", ""}));
    }

    // kListed + 5 summaries are stored directly. Every one except the last has a player zed<i>,
    // and the last is renamed solo. So player:zed matches kListed + 4 demos while the list stops
    // at kListed.
    void aSearchThatFindsMoreThanTheListShowsSaysSo()
    {
        TTempHome home;
        constexpr size_t kListed = TLibraryPanel::kListedResults;
        std::vector<TDemoSummary> demos(kListed + 5);
        for (size_t i = 0; i < demos.size(); ++i) {
            // Written in the reverse order of their paths.
            demos[i].Path = QString("/demos/d%1.dem").arg(demos.size() - i, 5, 10, QChar('0')).toStdString();
            // Each entry gets a different stamp, so no two summaries share one.
            demos[i].Stamp = {100, static_cast<int64_t>(i)};
            demos[i].Players.push_back({1, "zed" + std::to_string(i), "", "CT", 0, 0});
        }
        // Renaming the last entry's only player removes d00001 from the zed results and makes it
        // the one match for solo.
        demos.back().Players.front().Names = "solo";
        TLibrary(DefaultLibraryPath(home.Environment)).Store(demos);

        TMainForm form(home.Options());
        TLibraryPanel& panel = *LibraryPanel(form);
        // The count label stays hidden until a search runs.
        QVERIFY(!panel.ResultCount->isVisibleTo(&form));
        panel.SearchLibrary("player:zed");
        QCOMPARE(ListView1(form)->rowCount(), int(kListed));
        const QStringList names = ColumnTexts(form, TDemoListView::NameColumn);
        QCOMPARE(names.front(), QString("d00002.dem")); // d00001 is solo's
        QCOMPARE(names.back(), QString("d01001.dem"));
        QVERIFY(panel.ResultCount->isVisibleTo(&form));
        // The default locale groups the digits as the label does, so the comparison holds in any
        // locale.
        const QLocale locale;
        QCOMPARE(panel.ResultCount->text(), QString("The first %1 of %2 demos found: add a word to narrow the search")
                                                .arg(locale.toString(qulonglong(kListed)),
                                                     locale.toString(qulonglong(kListed + 4))));

        // A single hit uses the singular wording and no narrowing hint.
        panel.SearchLibrary("solo");
        QCOMPARE(ColumnTexts(form, TDemoListView::NameColumn), QStringList{"d00001.dem"});
        QCOMPARE(panel.ResultCount->text(), QString("1 demo found"));
        panel.ReturnToFolder();
        QVERIFY(!panel.ResultCount->isVisibleTo(&form));
    }

    // The folder is registered with AddFolder before the window starts. The window must index it
    // on its own, then keep it current through a watch on the folder and each subfolder.
    void aDemoCopiedIntoALibraryFolderBecomesSearchable()
    {
        TTempHome home;
        TDemoFolder library;
        QVERIFY(QDir(library.Path()).mkpath("season/week1"));
        CopyShared(library, "valve-c1a0-basic.dem", "season/old.dem");
        TLibrary(DefaultLibraryPath(home.Environment)).AddFolder(library.Path().toStdString());

        TMainForm form(home.Options());
        TLibraryPanel& panel = *LibraryPanel(form);
        QSignalSpy indexed(&panel, &TLibraryPanel::IndexingFinished);
        // Waits up to 30 seconds for the first indexing after start.
        QVERIFY(indexed.wait(30000));
        // Watched, folder and subfolders: no minute-long rescans.
        QTRY_VERIFY(!panel.Rescanning());
        // Three watches: the library root, season and season/week1.
        QCOMPARE(panel.Watch->WatchedFolders().size(), 3);
        QCOMPARE(panel.Library()->DemoCount(), uint64_t(1));

        // Into a subfolder, and into a folder made after the window started.
        CopyShared(library, kNameChange, "season/week1/final.dem");
        QVERIFY(QDir(library.Path()).mkpath("later"));
        CopyShared(library, "cstrike-hltv-cs_assault.dem", "later/hltv.dem");
        // Two new files are picked up through the watch. One of them is in "later", which did not
        // exist when the watch began.
        QTRY_COMPARE_WITH_TIMEOUT(panel.Library()->DemoCount(), uint64_t(3), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!panel.Indexing(), 30000);
        panel.SearchLibrary("player:karaul0v");
        QCOMPARE(ColumnTexts(form, TDemoListView::NameColumn), QStringList{"final.dem"});
        // The quotes keep the blank inside one search term.
        panel.SearchLibrary("server:\"1.6 server\"");
        QCOMPARE(ColumnTexts(form, TDemoListView::NameColumn), QStringList{"hltv.dem"});
        // The new folder joins the watch without falling back to rescanning.
        QTRY_VERIFY(panel.Watch->WatchedFolders().contains(library.FilePath("later")));
        QVERIFY(!panel.Rescanning());

        // Deleted, and a folder renamed, by another program: the watch drops what is gone.
        QVERIFY(QFile::remove(library.FilePath("season/old.dem")));
        QVERIFY(QDir(library.Path()).rename("later", "moved"));
        // Removal and the rename happen outside the window. The library must drop old.dem and list
        // hltv.dem under its new folder, in path order.
        QTRY_COMPARE_WITH_TIMEOUT(
            panel.Library()->PathsBelow(library.Path().toStdString()),
            (std::vector<std::string>{library.FilePath("moved/hltv.dem").toStdString(),
                                      library.FilePath("season/week1/final.dem").toStdString()}),
            30000);
    }

    // A rename and a delete made through the window must update the library file itself, as a
    // separate TLibrary reading the same path sees.
    void theWindowsDeleteAndRenameReachTheLibrary() {
        TTempHome home;
        TDemoFolder folder;
        CopyShared(folder, kNameChange, "a.dem");
        CopyShared(folder, "cstrike-hltv-cs_assault.dem", "b.dem");
        const std::string libraryPath = DefaultLibraryPath(home.Environment);
        IndexDemos(libraryPath, FindDemosBelow({folder.Path().toStdString()}), TIndexOptions{2});
        TMainFormOptions options = home.Options();
        // Confirmation always answers yes, so Delete1Click goes ahead without a prompt.
        options.Confirm = [](const QString&) { return true; };
        TMainForm form(std::move(options));
        QVERIFY(ShellTreeView1(form)->SetStartFolder(folder.Path()));
        QVERIFY(WaitForScan(form));
        TLibrary library(libraryPath);

        // Called as the list's in-place rename calls it: the old full path and the new bare name.
        form.ListView1Edited(folder.FilePath("b.dem"), "final.dem");
        const std::string renamed = folder.FilePath("final.dem").toStdString();
        QVERIFY(QFile::exists(folder.FilePath("final.dem")));
        // The HLTV recording, by its server's name.
        QCOMPARE(library.Search(ParseLibraryQuery("server:1.6")).size(), size_t(1));
        QCOMPARE(library.Search(ParseLibraryQuery("server:1.6")).front().Path, renamed);
        // The entry answers for the renamed file as it stands: it is not read again.
        QVERIFY(library.Lookup(renamed, ReadDemoFileStamp(renamed)));

        QVERIFY(SelectRowNamed(form, "a.dem") >= 0);
        form.Delete1Click();
        QVERIFY(!QFile::exists(folder.FilePath("a.dem")));
        QVERIFY(library.Search(ParseLibraryQuery("player:karaul0v")).empty());
        // Only final.dem is left after the delete.
        QCOMPARE(library.DemoCount(), uint64_t(1));
        // No message box appeared for the rename or the delete.
        QVERIFY(form.ForTests().ShownMessages.isEmpty());
    }

    // Results whose files are missing come in two kinds. An entry whose folder is not there is
    // shown grey and kept. A file gone from a folder that exists leaves the results and the
    // library once it is selected.
    void aResultWhoseFileWentLeavesTheListWhenSelected() {
        TTempHome home;
        TDemoFolder folder;
        CopyShared(folder, kNameChange, "first.dem");
        CopyShared(folder, kNameChange, "second.dem");
        const std::string libraryPath = DefaultLibraryPath(home.Environment);
        IndexDemos(libraryPath, FindDemosBelow({folder.Path().toStdString()}), TIndexOptions{2});
        // Read from a disk that is not mounted now.
        TDemoSummary away;
        // The entry is stored directly for a subfolder that is never created, so its folder cannot
        // be reached.
        away.Path = folder.FilePath("disk/away.dem").toStdString();
        away.Players.push_back({1, "Karaul0v", "", "CT", 0, 0});
        TLibrary(libraryPath).Store(away);
        // first.dem is missing from the results below. The count after second.dem leaves shows it
        // has left the library as well.
        QVERIFY(QFile::remove(folder.FilePath("first.dem"))); // before the window started

        TMainForm form(home.Options());
        TLibraryPanel& panel = *LibraryPanel(form);
        panel.SearchLibrary("player:karaul0v");
        QCOMPARE(ColumnTexts(form, TDemoListView::NameColumn),
                 (QStringList{"away.dem", "second.dem"}));
        QCOMPARE(panel.ResultCount->text(), QString("2 demos found"));
        // The disabled text colour of the palette serves as the grey. Row 0 is away.dem, and the
        // reachable second.dem in row 1 is not grey.
        const QColor grey = ListView1(form)->palette().color(QPalette::Disabled, QPalette::Text);
        QCOMPARE(ListView1(form)->item(0, TDemoListView::NameColumn)->foreground().color(), grey);
        QVERIFY(ListView1(form)->item(1, TDemoListView::NameColumn)->foreground().color() != grey);

        // Gone while the results are shown.
        QVERIFY(QFile::remove(folder.FilePath("second.dem")));
        // Selecting the vanished row takes it out of the list, out of the count label and out of
        // the library, and reports this in the status bar.
        QVERIFY(SelectRowNamed(form, "second.dem") >= 0);
        QTRY_COMPARE(ColumnTexts(form, TDemoListView::NameColumn), QStringList{"away.dem"});
        QCOMPARE(panel.ResultCount->text(), QString("1 demo found"));
        QVERIFY2(form.statusBar()->currentMessage().endsWith(
                     "second.dem\" is no longer there: it has left the library."),
                 qPrintable(form.statusBar()->currentMessage()));
        QCOMPARE(panel.Library()->DemoCount(), uint64_t(1)); // only the unreachable one is kept

        QVERIFY(SelectRowNamed(form, "away.dem") >= 0);
        // Selecting the unreachable entry only reports its missing folder. The row, the library
        // count and the absence of message boxes all stay as they were.
        QTRY_VERIFY(form.statusBar()->currentMessage().contains("its folder is not there"));
        QCOMPARE(ListView1(form)->rowCount(), 1);
        QCOMPARE(panel.Library()->DemoCount(), uint64_t(1));
        QVERIFY(form.ForTests().ShownMessages.isEmpty());
    }

    void aLibraryFolderThatCannotBeWatchedIsLookedAtAgain()
    {
        TTempHome home;
        TDemoFolder library;
        // This path under the temporary folder is never created, so it cannot be watched.
        const QString missing = library.FilePath("not yet");
        TLibrary(DefaultLibraryPath(home.Environment)).AddFolder(missing.toStdString());
        TMainForm form(home.Options());
        QSignalSpy indexed(LibraryPanel(form), &TLibraryPanel::IndexingFinished);
        QVERIFY(indexed.wait(30000));
        // After the first indexing the panel falls back to rescanning, and the watch reports
        // itself incomplete.
        QVERIFY(LibraryPanel(form)->Rescanning());
        QVERIFY(!LibraryPanel(form)->Watch->Complete());
    }

    void theWindowAndTheCommandLineWriteAtOnce()
    {
#ifdef ORVALIN_TEST_TSAN
        // The thread sanitizer's runtime stops the program when a threaded
        // program forks (QProcess); the normal run covers this test.
        QSKIP("starting orvalin-cli forks, which the thread sanitizer cannot follow");
#endif
        TTempHome home;
        TDemoFolder shown, indexed;
        QStringList names;
        for (int i = 0; i < 6; ++i) {
            names << QString("demo%1.dem").arg(i);
            // Odd indices get the name-change demo in both folders. Even indices get different
            // demos in each, so the window and the command line handle different files under the
            // same names.
            CopyShared(shown, i % 2 ? kNameChange : "cstrike-hltv-cs_assault.dem", names.back());
            CopyShared(indexed, i % 2 ? kNameChange : "cstrike-crossfire-weapon.dem", names.back());
        }
        TMainForm form(home.Options());
        // Full decoding makes each reading in the window as long as it can be while the command
        // line runs.
        form.ForTests().Presenter.Decoding = TDecodingMode::Full;
        QVERIFY(ShellTreeView1(form)->SetStartFolder(shown.Path()));
        QVERIFY(WaitForScan(form));

        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The command line gets the same data home as the window, so both open the same default
        // library.
        environment.insert("XDG_DATA_HOME", QString::fromStdString(home.Environment.DataHome.string()));
        cli.setProcessEnvironment(environment);
        // Two jobs make the command line write from more than one thread while the window writes
        // its readings.
        cli.start(ORVALIN_CLI, {"index", indexed.Path(), "--jobs", "2"});
        QVERIFY(cli.waitForStarted());
        // Each reading runs while the command line may still be indexing, so their writes to the
        // library overlap.
        for (const QString& name : names) {
            QVERIFY(SelectRowNamed(form, name) >= 0);
            QVERIFY(WaitForReading(form));
        }
        // Finished already while the window's event loop ran, or not yet.
        QVERIFY(cli.state() == QProcess::NotRunning || cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(QString(cli.readAllStandardError()), QString());
        QVERIFY(form.ForTests().ShownMessages.isEmpty());
        TLibrary library(DefaultLibraryPath(home.Environment));
        // Six readings from the window plus six demos indexed by the command line.
        QCOMPARE(library.DemoCount(), uint64_t(12));
    }
};

QTEST_MAIN(LibraryTest)
#include "library_test.moc"
