// The demo list: what a folder scan lists, the size texts, sorting by column,
// and a scan told to stop.

#include "GuiTestSupport.h"

#include "gui/DemoListView.h"
#include "gui/FolderRootsModel.h"
#include "gui/SearchThread.h"
#include "gui/ShellTreeView.h"

#include <QDir>
#include <QHeaderView>
#include <QLocale>
#include <QTest>

#include <thread>

using namespace orvalin;
using namespace orvalin::guitest;

// Each private slot runs as its own Qt test. Every GUI case builds a fresh TMainForm on a
// temporary home and waits for the folder scan before it checks the list.
class DemoListTest : public QObject {
    Q_OBJECT
private slots:
    // Fixing the locale to US English makes the size texts group thousands with ",", so 1048576
    // bytes reads "1,024KB" on any machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void listsTheDemoFilesWithTheirSizeTexts()
    {
        TDemoFolder folder;
        // Expected size texts, by byte count. 0 gives "0KB". 1 to 1023 give "1KB" with no padding.
        // From 1024 the text is rounded and padded to five characters: 1535 gives "  1KB" and 1536
        // gives "  2KB". The names are in ascending order, which is the order the list is expected
        // to show.
        const struct { const char* name; int64_t size; const char* text; } files[] = {
            {"a0.dem", 0, "0KB"},          {"b1.dem", 1, "1KB"},
            {"c1023.dem", 1023, "1KB"},    {"d1024.dem", 1024, "  1KB"},
            {"e1535.dem", 1535, "  1KB"},  {"f1536.dem", 1536, "  2KB"},
            {"g1m.DEM", 1048576, "1,024KB"},
        };
        for (const auto& file : files)
            folder.WriteBytes(file.name, file.size);
        // A hidden file, another extension, a ".bak" suffix and a folder named like a demo must
        // all stay out of the list. An upper-case ".DEM" is still listed.
        folder.WriteBytes(".hidden.dem", 10);
        folder.WriteBytes("notes.txt", 10);
        folder.WriteBytes("demo.dem.bak", 10);
        QVERIFY(QDir(folder.Path()).mkdir("folder.dem"));

        TTempHome home;
        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(folder.Path()));
        QVERIFY(WaitForScan(form));

        QStringList names, sizes;
        for (const auto& file : files) {
            names << file.name;
            sizes << file.text;
        }
        QCOMPARE(ColumnTexts(form, TDemoListView::NameColumn), names);
        QCOMPARE(ColumnTexts(form, TDemoListView::SizeColumn), sizes);
        // The Hltv to Server columns stay empty until a demo is read. The loop relies on those
        // columns having consecutive numbers.
        for (int column = TDemoListView::HltvColumn; column <= TDemoListView::ServerColumn; ++column)
            QCOMPARE(ColumnTexts(form, column), QStringList(names.size(), QString()));
        // Each row shows the first picture and keeps the full path of its file.
        for (int row = 0; row < ListView1(form)->rowCount(); ++row) {
            QCOMPARE(ListView1(form)->Picture(row), 0);
            QCOMPARE(QString::fromStdString(ListView1(form)->RowPath(row)),
                     folder.Path() + "/" + names[row]);
        }
        // The mask drops any vertical alignment flags, so only the right alignment of the size
        // cell is compared.
        QCOMPARE(ListView1(form)->item(0, TDemoListView::SizeColumn)->textAlignment() & Qt::AlignHorizontal_Mask,
                 int(Qt::AlignRight));
    }

    void givesTheRowsOfTheCommandLineList()
    {
        TDemoFolder folder;
        const QStringList samples = folder.WriteSamples();
        folder.WriteBytes("Zeta.dem", 5000);
        folder.WriteBytes("alpha.dem", 70000);
        TTempHome home;
        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(folder.Path()));
        QVERIFY(WaitForScan(form));

        // The form must list the same rows as the command-line listing, in the same order.
        // Captions and the first sub-item are compared row by row.
        const std::vector<TDemoListRow> rows = ListDemoFolder(folder.Path().toStdString(), ",", 0);
        QCOMPARE(ListView1(form)->rowCount(), static_cast<int>(rows.size()));
        for (int row = 0; row < ListView1(form)->rowCount(); ++row) {
            const TDemoListRow listed = ListView1(form)->RowAt(row);
            QCOMPARE(listed.Caption, rows[row].Caption);
            QCOMPARE(listed.SubItems[0], rows[row].SubItems[0]);
        }
    }

    void clickingAHeaderSortsAscendingByTheDisplayedText()
    {
        TDemoFolder folder;
        folder.WriteBytes("b.dem", 1536);     // "  2KB"
        folder.WriteBytes("A.dem", 0);        // "0KB"
        folder.WriteBytes("c.dem", 1048576);  // "1,024KB"
        folder.WriteBytes("d.dem", 999 * 1024); // "999KB"
        TTempHome home;
        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(folder.Path()));
        QVERIFY(WaitForScan(form));
        QCOMPARE(ColumnTexts(form, 0), (QStringList{"A.dem", "b.dem", "c.dem", "d.dem"}));

        QHeaderView* header = ListView1(form)->horizontalHeader();
        // Clicks the middle of a header section, in the header viewport's coordinates.
        const auto click = [&](int column) {
            const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        };
        click(TDemoListView::SizeColumn);
        QCOMPARE(form.ForTests().SortColumn, 1);
        // Sorting compares the displayed text, not the byte count. "  2KB" starts with a space and
        // comes first, and "1,024KB" precedes "999KB" because '1' < '9'.
        QCOMPARE(ColumnTexts(form, 1), (QStringList{"  2KB", "0KB", "1,024KB", "999KB"}));
        click(TDemoListView::SizeColumn); // the same order again, never descending
        QCOMPARE(ColumnTexts(form, 1), (QStringList{"  2KB", "0KB", "1,024KB", "999KB"}));
        click(TDemoListView::NameColumn);
        QCOMPARE(ColumnTexts(form, 0), (QStringList{"A.dem", "b.dem", "c.dem", "d.dem"}));

        // A new scan sorts by the column chosen last.
        click(TDemoListView::SizeColumn);
        // A second "  2KB" text gives the re-sorted list two equal keys.
        folder.WriteBytes("e.dem", 2048); // "  2KB"
        QVERIFY(ShellTreeView1(form)->SetStartFolder(folder.Path()));
        QVERIFY(WaitForScan(form));
        QCOMPARE(ColumnTexts(form, 1), (QStringList{"  2KB", "  2KB", "0KB", "1,024KB", "999KB"}));
    }

    void aFolderWithoutDemosAndAPathThatIsNoFolder()
    {
        TDemoFolder folder, empty;
        folder.WriteBytes("one.dem", 10);
        TTempHome home;
        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(folder.Path()));
        QVERIFY(WaitForScan(form));
        QCOMPARE(ListView1(form)->rowCount(), 1);

        // Not a folder: the list keeps its rows.
        form.ShellTreeView1FolderSelected(folder.FilePath("one.dem"));
        // A file and a path that does not exist are both refused, so a wait afterwards still finds
        // the old single row.
        form.ShellTreeView1FolderSelected(folder.FilePath("missing"));
        QVERIFY(WaitForScan(form));
        QCOMPARE(ListView1(form)->rowCount(), 1);

        // An empty folder is still a folder: it clears the list and becomes the listed folder.
        QVERIFY(ShellTreeView1(form)->SetStartFolder(empty.Path()));
        QVERIFY(WaitForScan(form));
        QCOMPARE(ListView1(form)->rowCount(), 0);
        QCOMPARE(form.ListedFolder(), empty.Path());
    }

    void aScanToldToStopHandsOverNothingMore()
    {
        TDemoFolder folder;
        // Twenty files, demo00.dem to demo19.dem, with the number padded to two digits.
        for (int i = 0; i < 20; ++i)
            folder.WriteBytes(QString("demo%1.dem").arg(i, 2, 10, QChar('0')), 100);
        int appended = 0, done = 0;
        // The first callback counts rows handed over, the second counts completions.
        TSearchThread scan([&](const TDemoFileEntry&) { ++appended; }, [&] { ++done; });
        scan.SearchMask = MakeSearchMask(folder.Path().toStdString());
        scan.Start();
        // The scan now waits for its first row to be taken; the user interface
        // picks another folder before it gets there.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // After Terminate, WaitFor must succeed with neither callback having run, so a stopped
        // scan does not report completion either.
        scan.Terminate();
        QVERIFY(scan.WaitFor());
        QCOMPARE(appended, 0);
        QCOMPARE(done, 0);
    }

    void aNewFolderDuringAScanListsOnlyItsOwnRows()
    {
        TDemoFolder big, small;
        // With 300 files, the first scan is most likely still running when the second folder is
        // chosen.
        for (int i = 0; i < 300; ++i)
            big.WriteBytes(QString("big%1.dem").arg(i, 3, 10, QChar('0')), 10);
        small.WriteBytes("small.dem", 10);
        TTempHome home;
        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(big.Path()));
        // A one-millisecond wait lets the first scan start before the folder changes.
        QTest::qWait(1);
        QVERIFY(ShellTreeView1(form)->SetStartFolder(small.Path()));
        QVERIFY(WaitForScan(form));
        // The extra wait gives any late rows from the big folder time to arrive, where the check
        // would see them.
        QTest::qWait(50);
        QCOMPARE(ColumnTexts(form, 0), QStringList{"small.dem"});
    }

    void theTreeShowsTheHomeFolderAndTheRoot()
    {
        TTempHome home;
        TMainForm form(home.Options());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TShellTreeView& tree = *ShellTreeView1(form);
        QAbstractItemModel& folders = *tree.model();
        // The tree has two top-level items, the home folder first and then the root. The home item
        // cannot be renamed.
        QCOMPARE(folders.rowCount(), 2);
        QCOMPARE(tree.Folders()->FilePath(folders.index(0, 0)), QDir::homePath());
        QCOMPARE(tree.Folders()->FilePath(folders.index(1, 0)), QDir::rootPath());
        QVERIFY(!(folders.flags(folders.index(0, 0)) & Qt::ItemIsEditable));

        // A folder outside the home folder lies under the root item, level by level.
        TDemoFolder outside;
        QVERIFY(QDir(outside.Path()).mkpath("a/b"));
        const QModelIndex deep = tree.IndexOf(outside.FilePath("a/b"));
        QVERIFY(deep.isValid());
        QCOMPARE(tree.Folders()->FilePath(deep), outside.FilePath("a/b"));
        // Walks from the deep index up to its top-level item, collecting each level's text. For a
        // folder "/tmp/x/a/b" the chain becomes "tmp/x/a/b", the path without its leading
        // separator.
        QModelIndex top = deep;
        QStringList chain;
        while (top.parent().isValid()) {
            chain.prepend(top.data().toString());
            top = top.parent();
        }
        QCOMPARE(top, folders.index(1, 0));
        QCOMPARE(chain.join('/'), QDir(outside.FilePath("a/b")).path().mid(1));
        // Asking the model again for the same row and parent must give the same index.
        QCOMPARE(folders.index(deep.row(), 0, deep.parent()), deep);

        // Expanding a folder lists its subfolders (and no files).
        QVERIFY(QDir(outside.Path()).mkdir("c"));
        outside.WriteBytes("file.dem", 10);
        const QModelIndex folder = tree.IndexOf(outside.Path());
        tree.expand(folder);
        // Children may appear later, so the count is retried. The file is not counted, which
        // leaves "a" and "c".
        QTRY_COMPARE(folders.rowCount(folder), 2);
        QStringList children;
        for (int row = 0; row < folders.rowCount(folder); ++row)
            children.append(folders.index(row, 0, folder).data().toString());
        // Sorting makes the check independent of the order of the children.
        children.sort();
        QCOMPARE(children, (QStringList{"a", "c"}));

        // Selecting a folder of the tree lists it.
        tree.setCurrentIndex(folder);
        QVERIFY(WaitForScan(form));
        QCOMPARE(ColumnTexts(form, 0), QStringList{"file.dem"});
    }

    void renamingTheListedFolderListsItsDemosAgain()
    {
        TDemoFolder parent;
        QVERIFY(QDir(parent.Path()).mkdir("before"));
        parent.WriteBytes("before/a.dem", 10);
        TTempHome home;
        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(parent.FilePath("before")));
        QVERIFY(WaitForScan(form));
        const QModelIndex folder = ShellTreeView1(form)->IndexOf(parent.FilePath("before"));
        // Editing the tree item to "after" is expected to rename the listed folder. The form then
        // follows the new path and lists its demo under it.
        QVERIFY(ShellTreeView1(form)->model()->setData(folder, "after"));
        QTRY_COMPARE(form.ListedFolder(), parent.FilePath("after"));
        QVERIFY(WaitForScan(form));
        QCOMPARE(QString::fromStdString(ListView1(form)->RowPath(0)), parent.FilePath("after/a.dem"));
    }

    void searchMaskAndFolder()
    {
        // The mask is the folder, a separator and "*.dem".
        QCOMPARE(MakeSearchMask("/demos"), std::string("/demos/*.dem"));
        // The separator is added even after one.
        QCOMPARE(MakeSearchMask("/"), std::string("//*.dem"));
        TSearchThread scan({}, {});
        scan.SearchMask = "/home/me/demos/*.dem";
        // SearchFolder keeps the mask up to and including its last separator.
        QCOMPARE(scan.SearchFolder(), std::string("/home/me/demos/"));
    }
};

QTEST_MAIN(DemoListTest)
#include "demo_list_test.moc"
