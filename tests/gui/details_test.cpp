// Selecting a demo reads it and fills the tabs, the progress and its row
// while the reading runs; the kind filter rebuilds the message list; a new
// folder or another row stops a reading.

#include "GuiTestSupport.h"

#include "gui/DemoListView.h"
#include "gui/DetailsPages.h"
#include "gui/MatchPage.h"
#include "gui/MessageListModel.h"
#include "gui/QtText.h"
#include "gui/ShellTreeView.h"
#include "gui/widgets/ColouredTextDelegate.h"
#include "gui/widgets/ValueField.h"
#include "sample/SampleMessages.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QHeaderView>
#include <QTableView>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

using namespace orvalin;
using namespace orvalin::guitest;

namespace {

// The same demo read by a presenter of its own, on this thread.
struct TInlineRead {
    // Filled by the presenter below. It holds the values the form's tabs are expected to show.
    TDetailsViewModel Model;
    // Reads on the calling thread, so the model is complete when the call returns.
    TDemoDetailsPresenter Presenter{Model, TReadMode::Inline};
    // Selecting the row as index 0 and then raising a State change runs the whole reading inside
    // the constructor.
    explicit TInlineRead(const TDemoListRow& row)
    {
        Presenter.SetSelectedRow(TSelectedDemoRow{row, 0});
        Presenter.ListView1Change(row, TItemChange::State);
    }
};

// Converts lines for comparison with text joined from a widget.
QStringList Texts(const std::vector<std::string>& lines)
{
    QStringList texts;
    for (const std::string& line : lines)
        texts.append(ToQString(line));
    return texts;
}

// One string per row: the first three columns joined by "|", e.g. "DeathMsg|text|time".
QStringList MessageRows(const QAbstractItemModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.index(row, 0).data().toString() + "|" + model.index(row, 1).data().toString() +
                    "|" + model.index(row, 2).data().toString());
    return rows;
}

// Builds the same "Type|Message|Time" format from the recorded rows, so both sides compare
// directly.
QStringList MessageRows(const std::vector<TMessageRow>& rows)
{
    QStringList texts;
    for (const TMessageRow& row : rows)
        texts.append(ToQString(row.Type) + "|" + ToQString(row.Message) + "|" + ToQString(row.Time));
    return texts;
}

// A Counter-Strike demo whose server sends a map cycle of twenty lines.
demobuilder::TDemoBuilder LongMapCycleDemo()
{
    sample::TUserMessages user;
    sample::TBlockWriter block(user);
    sample::TServerInfo info;
    info.GameDir = "cstrike";
    info.HostName = "A server with a very long name that does not fit into the field it is shown in";
    info.MapFileName = "maps/de_dust2.bsp";
    // Twenty lines, each ending in "\n". The test on the window size counts exactly these
    // newlines.
    for (int map = 0; map < 20; ++map)
        info.MapCycle += "de_map_" + std::to_string(map) + "\n";
    block.ServerInfo(info);
    demobuilder::TDemoBuilder demo;
    demo.GameDir = "cstrike";
    demo.MapName = "de_dust2";
    // One "Playback" segment with a single frame at time 0 that carries the server-info block.
    // LastInSegment closes the segment.
    auto& playback = demo.AddSegment("Playback");
    playback.At(0, 0).GameData(block.Bytes());
    playback.LastInSegment();
    return demo;
}

} // namespace

class DetailsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The sample demos and the extra files are written once and shared by every test through
        // Folder.
        Samples = Folder.WriteSamples();
        Folder.WriteDemo("zz-bad-magic.dem", [] {
            auto demo = SmallDemo();
            // A changed magic string makes the file fail as a demo while keeping the rest of a
            // valid recording.
            demo.Magic = "XXDEMO";
            return demo;
        }());
        // At 100 bytes the file is too small for a header, so its reading fails before any value
        // is read.
        Folder.WriteBytes("zz-tiny.dem", 100);
        // Long enough that a reading is still running when the test moves on.
        Folder.WriteDemo("zz-long.dem", SmallDemo("cstrike", 200000));
    }

    void selectingARowFillsEveryTabWithThePresentersValues()
    {
        TTempHome home;
        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(Folder.Path()));
        QVERIFY(WaitForScan(form));
        const int row = SelectRowNamed(form, "cstrike-de_dust2.dem");
        QVERIFY(row >= 0);
        QVERIFY(WaitForReading(form));

        // The three cells are cleared so the inline read starts from the row without the values
        // the form's reading wrote into it.
        TDemoListRow listed = ListView1(form)->RowAt(row);
        listed.SubItems[TDemoListRow::Hltv].clear();
        listed.SubItems[TDemoListRow::Game].clear();
        listed.SubItems[TDemoListRow::Server].clear();
        TInlineRead expected(listed);
        const TDetailsViewModel& m = expected.Model;
        TDetailsPages& pages = *PageControl1(form);

        // Pointers in the order of the General fields. The loop relies on this order matching
        // pages.General up to GeneralValueCount.
        const std::string* general[] = {&m.General.Name, &m.General.Size, &m.General.HalfLifeVersion,
                                        &m.General.NetworkVersion, &m.General.Map, &m.General.Modification,
                                        &m.General.DemoVersion, &m.General.Duration};
        for (int i = 0; i < TDetailsPages::GeneralValueCount; ++i)
            QCOMPARE(pages.General[i]->text(), ToQString(*general[i]));
        QCOMPARE(pages.General[TDetailsPages::gName]->text(), QString("cstrike-de_dust2.dem"));
        QCOMPARE(pages.General[TDetailsPages::gMap]->text(), QString("de_dust2"));
        QCOMPARE(pages.General[TDetailsPages::gModification]->text(), QString("cstrike"));

        // Same for the Server fields, up to ServerValueCount.
        const std::string* server[] = {&m.Server.Name, &m.Server.Maxclients, &m.Server.Game,
                                       &m.Server.Map, &m.Server.Hltv, &m.Server.Mapcycle};
        for (int i = 0; i < TDetailsPages::ServerValueCount; ++i)
            QCOMPARE(pages.Server[i]->text(), ToQString(*server[i]));
        QCOMPARE(pages.Server[TDetailsPages::sName]->text(), QString("Orvalin Sample Server #1"));
        QCOMPARE(pages.Server[TDetailsPages::sHltv]->text(), QString("Yes"));

        // The row's cells and the progress.
        QCOMPARE(ListView1(form)->item(row, TDemoListView::HltvColumn)->text(), QString("Yes"));
        QCOMPARE(ListView1(form)->item(row, TDemoListView::GameColumn)->text(), QString("cstrike"));
        QCOMPARE(ListView1(form)->item(row, TDemoListView::ServerColumn)->text(),
                 QString("Orvalin Sample Server #1"));
        QCOMPARE(ListView1(form)->Picture(row), 0);
        // Once the reading ends, the progress panel shows 100% and the first panel is empty.
        QCOMPARE(StatusPanel(form, 1)->text(), QString("100%"));
        QCOMPARE(StatusPanel(form, 0)->text(), QString());

        // Players, then one player's settings.
        QVERIFY(!m.Players.empty());
        QCOMPARE(pages.lwSlots->topLevelItemCount(), static_cast<int>(m.Players.size()));
        for (size_t i = 0; i < m.Players.size(); ++i) {
            QCOMPARE(pages.lwSlots->topLevelItem(int(i))->text(0), ToQString(m.Players[i].Id));
            QCOMPARE(pages.lwSlots->topLevelItem(int(i))->text(1), ToQString(m.Players[i].Name.value_or("")));
        }
        // The form and the expected presenter both select the second player, so the details lists
        // compare like for like.
        pages.lwSlots->setCurrentItem(pages.lwSlots->topLevelItem(1));
        expected.Presenter.lwSlotsChange(1, TItemChange::State, true);
        QVERIFY(!m.PlayerDetails.empty());
        QCOMPARE(pages.lwDetails->topLevelItemCount(), static_cast<int>(m.PlayerDetails.size()));
        for (size_t i = 0; i < m.PlayerDetails.size(); ++i) {
            QCOMPARE(pages.lwDetails->topLevelItem(int(i))->text(0), ToQString(m.PlayerDetails[i].Key));
            QCOMPARE(pages.lwDetails->topLevelItem(int(i))->text(1), ToQString(m.PlayerDetails[i].Value));
        }

        QVERIFY(!m.Console.empty());
        QCOMPARE(pages.mConsole->toPlainText(), Texts(m.Console).join('\n'));
        QVERIFY(!m.Messages.empty());
        QCOMPARE(MessageRows(*pages.lwGmsgList->model()), MessageRows(m.Messages));
        QCOMPARE(pages.mErrors->toPlainText(), Texts(m.Errors).join('\n'));

        QStringList filter;
        for (int i = 0; i < pages.cbGmsgList->count(); ++i)
            filter.append(pages.cbGmsgList->itemText(i));
        QCOMPARE(filter, Texts(m.FilterEntries));
        QCOMPARE(filter.first(), QString("All"));
        QVERIFY(filter.contains("DeathMsg"));

        // The kind filter rebuilds the list from the recorded messages.
        const int deaths = static_cast<int>(filter.indexOf("DeathMsg"));
        pages.cbGmsgList->setCurrentIndex(deaths);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
        // form's handler. The expected presenter gets the same index.
        emit pages.cbGmsgList->activated(deaths);
        expected.Presenter.cbGmsgListChange(static_cast<size_t>(deaths));
        QVERIFY(!m.Messages.empty());
        const QStringList kills = MessageRows(*pages.lwGmsgList->model());
        QCOMPARE(kills, MessageRows(m.Messages));
        for (const QString& kill : kills)
            QVERIFY2(kill.startsWith("DeathMsg|"), qPrintable(kill));
        // Index 0 is "All", and it brings back every message, more rows than the kills alone.
        const int all = 0;
        emit pages.cbGmsgList->activated(all);
        QVERIFY(pages.lwGmsgList->model()->rowCount() > kills.size());

        // Selecting the demo read last does not read it again.
        const THLDemoFileReadThread* reader = form.ForTests().Presenter.DemoFile()->Thread.get();
        ListView1(form)->clearSelection();
        SelectRowNamed(form, "cstrike-de_dust2.dem");
        QCOMPARE(form.ForTests().Presenter.DemoFile()->Thread.get(), reader);
    }

    // The real recording's "LOADING" segment runs on the server's clock (24 s),
    // its "Playback" from 0 s: a line says so between them. A header sorts,
    // the line left out; a third click returns to the recording's order.
    void theMessagesMarkANewClockAndSortByAClickedHeader()
    {
        TDemoFolder real;
        // The shared real recording is copied into a folder of its own, so the list holds just
        // this demo.
        QVERIFY(QFile::copy(QStringLiteral(ORVALIN_SHARED_DEMOS "/cstrike-de_dust2-name-change.dem"),
                            real.FilePath("name-change.dem")));
        TTempHome home;
        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(real.Path()));
        QVERIFY(WaitForScan(form));
        QVERIFY(SelectRowNamed(form, "name-change.dem") >= 0);
        QVERIFY(WaitForReading(form));
        QTableView* list = PageControl1(form)->lwGmsgList;
        const QAbstractItemModel& model = *list->model();
        const auto column = [&](int c) {
            QStringList texts;
            for (int row = 0; row < model.rowCount(); ++row)
                texts.append(model.index(row, c).data().toString());
            return texts;
        };
        const QStringList inOrder = column(2);
        // The line marking a new clock is found by its text in the message column. Its time cell
        // is empty, and the time before it exceeds the one after, 24 s against 0 s.
        const int line = column(1).indexOf(QStringLiteral(
            "The recording's clock starts again here (a new segment, map or connection)"));
        QVERIFY(line > 0);
        QCOMPARE(inOrder[line], QString());
        QVERIFY2(inOrder[line - 1] > inOrder[line + 1], qPrintable(inOrder[line - 1] + " " + inOrder[line + 1]));

        QHeaderView* header = list->horizontalHeader();
        // A click five pixels into the time section sorts by that column.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
        QStringList sorted = column(2);
        // Sorting drops the marker line, which is the one row missing, and leaves no empty time.
        // Comparing with std::sort of the same texts shows the order is ascending.
        QCOMPARE(sorted.size(), inOrder.size() - 1);
        QVERIFY(!sorted.contains(QString()));
        QStringList expected = sorted;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(sorted, expected);
        // Two more clicks, the third in all, restore the recording's order with the marker line
        // back in place.
        for (int click = 0; click < 2; ++click)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
        QCOMPARE(column(2), inOrder);
    }

    void chatAndKillsReachTheViewInTheirColours()
    {
        TTempHome home;
        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(Folder.Path()));
        QVERIFY(WaitForScan(form));
        QVERIFY(SelectRowNamed(form, "cstrike-de_dust2.dem") >= 0);
        QVERIFY(WaitForReading(form));

        QTableView* list = PageControl1(form)->lwGmsgList;
        QVERIFY(qobject_cast<TColouredTextDelegate*>(list->itemDelegateForColumn(1)));
        const QAbstractItemModel& model = *list->model();
        int kills = 0;
        for (int row = 0; row < model.rowCount(); ++row) {
            // Each piece is a list of its text and its colour. A piece with no valid colour is
            // drawn in the usual colour.
            const QVariantList pieces = model.index(row, 1).data(TMessageListModel::PiecesRole).toList();
            // Only the message column has pieces.
            QVERIFY(!model.index(row, 0).data(TMessageListModel::PiecesRole).isValid());
            if (pieces.isEmpty())
                continue;
            // The pieces put together are the cell's text.
            QString whole;
            int coloured = 0;
            for (const QVariant& piece : pieces) {
                whole += piece.toList().value(0).toString();
                coloured += piece.toList().value(1).value<QColor>().isValid() ? 1 : 0;
            }
            QCOMPARE(whole, model.index(row, 1).data().toString());
            QVERIFY(coloured > 0);
            if (model.index(row, 0).data().toString() == "DeathMsg") {
                ++kills;
                // Killer and victim in their teams' colours, the words between in the usual one.
                QVERIFY(pieces.size() >= 3);
                QVERIFY(pieces[0].toList().value(1).value<QColor>().isValid());
                QVERIFY(!pieces[1].toList().value(1).value<QColor>().isValid());
                QVERIFY(pieces[1].toList().value(0).toString().startsWith(" killed "));
            }
        }
        QVERIFY(kills > 0);
        // The delegate draws them (and a narrow column cuts them) without fault.
        PageControl1(form)->setCurrentIndex(TDetailsPages::MessagesPage);
        // A 60-pixel column forces the delegate to cut the pieces while it draws.
        list->setColumnWidth(1, 60);
        QVERIFY(!list->grab().isNull());
    }

    void theMatchTablesFitTheirTextsAtTheDefaultSize()
    {
        TTempHome home;
        TMainForm form(home.Options());
        // The window is shown so the tables get real sizes from their layout.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(ShellTreeView1(form)->SetStartFolder(Folder.Path()));
        QVERIFY(WaitForScan(form));
        QVERIFY(SelectRowNamed(form, "cstrike-de_dust2.dem") >= 0);
        QVERIFY(WaitForReading(form));
        PageControl1(form)->setCurrentIndex(TDetailsPages::MatchPage);
        TMatchPage& match = *PageControl1(form)->Match;
        match.ShowMatch();
        // The short wait lets the tables lay out after ShowMatch.
        QTest::qWait(50);
        QVERIFY(match.lwScoreboard->rowCount() > 0);
        QVERIFY(match.lwRounds->rowCount() > 0);
        QVERIFY(match.lwKills->rowCount() > 0);
        for (QTableWidget* table : {match.lwScoreboard, match.lwRounds, match.lwKills}) {
            QHeaderView* header = table->horizontalHeader();
            for (int column = 0; column < table->columnCount(); ++column) {
                if (table->isColumnHidden(column))
                    continue;
                // The width needed is the larger of the header's hint and every cell's delegate
                // hint. The column must be at least that wide.
                int needed = header->sectionSizeHint(column);
                QStyleOptionViewItem option;
                option.initFrom(table->viewport());
                for (int row = 0; row < table->rowCount(); ++row)
                    needed = std::max(needed,
                                      table->itemDelegate()->sizeHint(option, table->model()->index(row, column)).width());
                QVERIFY2(table->columnWidth(column) >= needed,
                         qPrintable(table->horizontalHeaderItem(column)->text() + ": " +
                                    QString::number(table->columnWidth(column)) + " < " + QString::number(needed)));
            }
        }
    }

    void arrowKeysReadEachDemoTheyReach()
    {
        TTempHome home;
        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(Folder.Path()));
        QVERIFY(WaitForScan(form));
        SelectRowNamed(form, "cstrike-de_dust2.dem");
        ListView1(form)->setFocus();
        // Each Down key moves the selection one row and starts a reading of the row it reaches.
        // The final check on row 2 shows the first demo was at row 0.
        QTest::keyClick(ListView1(form), Qt::Key_Down);
        QVERIFY(WaitForReading(form));
        QCOMPARE(PageControl1(form)->General[TDetailsPages::gName]->text(), QString("cstrike-de_inferno.dem"));
        QTest::keyClick(ListView1(form), Qt::Key_Down);
        QVERIFY(WaitForReading(form));
        QCOMPARE(PageControl1(form)->General[TDetailsPages::gMap]->text(), QString("de_nuke"));
        QCOMPARE(ListView1(form)->SelectedRow(), 2);
    }

    void anInvalidDemoShowsItsErrorInTheRow()
    {
        TTempHome home;
        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(Folder.Path()));
        QVERIFY(WaitForScan(form));
        const int row = SelectRowNamed(form, "zz-bad-magic.dem");
        QVERIFY(WaitForReading(form));
        // A failed reading writes "ERROR: " and the first error line into the row's server cell,
        // and switches that row to the second picture.
        const QString server = ListView1(form)->item(row, TDemoListView::ServerColumn)->text();
        QVERIFY2(server.startsWith("ERROR: "), qPrintable(server));
        QCOMPARE(ListView1(form)->Picture(row), 1);
        const QString errors = PageControl1(form)->mErrors->toPlainText();
        QVERIFY(!errors.isEmpty());
        QVERIFY(server.endsWith(errors.split('\n').first()));
        // The other rows keep the first picture.
        for (int other = 0; other < ListView1(form)->rowCount(); ++other)
            if (other != row)
                QCOMPARE(ListView1(form)->Picture(other), 0);
    }

    void anotherRowDuringAReadingStopsItAndReadsTheNewOne()
    {
        TTempHome home;
        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(Folder.Path()));
        QVERIFY(WaitForScan(form));
        const int longRow = SelectRowNamed(form, "zz-long.dem");
        // Retries until the reading has filled the modification value, while the thread is still
        // unfinished. At that point the long demo is being read mid-way.
        QTRY_VERIFY(!form.ForTests().View.General.Modification.empty());
        const THLDemoFile* file = form.ForTests().Presenter.DemoFile();
        QVERIFY(!file->Thread->Finished());

        const int valveRow = SelectRowNamed(form, "valve-crossfire.dem");
        QVERIFY(WaitForReading(form));
        QCOMPARE(PageControl1(form)->General[TDetailsPages::gModification]->text(), QString("valve"));
        QCOMPARE(ListView1(form)->item(valveRow, TDemoListView::GameColumn)->text(), QString("valve"));
        QCOMPARE(ListView1(form)->item(valveRow, TDemoListView::ServerColumn)->text(),
                 QString("Orvalin Deathmatch"));
        // The stopped reading wrote only into its own row.
        QCOMPARE(ListView1(form)->item(longRow, TDemoListView::GameColumn)->text(), QString("cstrike"));
        QCOMPARE(ListView1(form)->item(longRow, TDemoListView::ServerColumn)->text(), QString());
    }

    void aNewFolderDuringAReadingStopsItAndEmptiesTheTabs()
    {
        TDemoFolder other;
        other.WriteBytes("other.dem", 2048);
        TTempHome home;
        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(Folder.Path()));
        QVERIFY(WaitForScan(form));
        SelectRowNamed(form, "zz-long.dem");
        // Waits until the progress panel shows a percentage, so the reading is under way.
        QTRY_VERIFY(StatusPanel(form, 1)->text().endsWith('%'));

        QVERIFY(ShellTreeView1(form)->SetStartFolder(other.Path()));
        // The demo is no longer listed: its reading stopped, its file let go,
        // and the tabs show nothing of it.
        QVERIFY(!form.ForTests().Presenter.DemoFile());
        QCOMPARE(PageControl1(form)->General[TDetailsPages::gName]->text(), QString());
        QCOMPARE(StatusPanel(form, 1)->text(), QString());
        QVERIFY(WaitForScan(form));
        QCOMPARE(ColumnTexts(form, 0), QStringList{"other.dem"});
        // The new folder's row has not been read, so its game cell is empty.
        QCOMPARE(ColumnTexts(form, TDemoListView::GameColumn), QStringList{QString()});
        QCOMPARE(PageControl1(form)->General[TDetailsPages::gName]->text(), QString());

        // Back in its folder and selected again, it is read anew.
        QVERIFY(ShellTreeView1(form)->SetStartFolder(Folder.Path()));
        QVERIFY(WaitForScan(form));
        SelectRowNamed(form, "valve-crossfire.dem");
        QVERIFY(WaitForReading(form));
        QCOMPARE(PageControl1(form)->General[TDetailsPages::gName]->text(), QString("valve-crossfire.dem"));
    }

    void aFailingDemoAfterAGoodOneShowsNoneOfItsValues()
    {
        TTempHome home;
        TMainForm form(home.Options());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(Folder.Path()));
        QVERIFY(WaitForScan(form));
        SelectRowNamed(form, "cstrike-de_dust2.dem");
        QVERIFY(WaitForReading(form));
        TDetailsPages& pages = *PageControl1(form);
        QCOMPARE(pages.Server[TDetailsPages::sName]->text(), QString("Orvalin Sample Server #1"));

        // Too small for a header: it fails before anything is read.
        SelectRowNamed(form, "zz-tiny.dem");
        QVERIFY(WaitForReading(form));
        QVERIFY(!form.ForTests().View.Errors.empty());
        QCOMPARE(pages.General[TDetailsPages::gName]->text(), QString("zz-tiny.dem"));
        // Name and size still come from the row. Size must match the list's size text.
        QCOMPARE(pages.General[TDetailsPages::gSize]->text(),
                 ListView1(form)->item(ListView1(form)->SelectedRow(), TDemoListView::SizeColumn)->text());
        // Every General value from gHalfLifeVersion on is empty. This relies on gName and gSize
        // coming before it.
        for (int value = TDetailsPages::gHalfLifeVersion; value < TDetailsPages::GeneralValueCount; ++value)
            QVERIFY2(pages.General[value]->text().isEmpty(), qPrintable(pages.General[value]->text()));
        for (int value = 0; value < TDetailsPages::ServerValueCount; ++value)
            if (value != TDetailsPages::sHltv) // settled to "No" when the reading ends
                QVERIFY2(pages.Server[value]->text().isEmpty(), qPrintable(pages.Server[value]->text()));
        // A failed reading does not show a complete progress.
        QVERIFY(!StatusPanel(form, 1)->text().startsWith("100"));
    }

    void theWindowKeepsItsSizeWithALongMapCycle()
    {
        TDemoFolder folder;
        folder.WriteDemo("long-cycle.dem", LongMapCycleDemo());
        folder.WriteDemo("short.dem", SmallDemo("cstrike"));
        TTempHome home;
        TMainForm form(home.Options());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(ShellTreeView1(form)->SetStartFolder(folder.Path()));
        QVERIFY(WaitForScan(form));
        PageControl1(form)->setCurrentIndex(TDetailsPages::ServerPage);
        // The window and splitter sizes are taken before any demo fills the server page, to
        // compare with later.
        const QSize size = form.size();
        const QList<int> split = Part<QSplitter>(form, "Splitter2")->sizes();

        SelectRowNamed(form, "long-cycle.dem");
        QVERIFY(WaitForReading(form));
        // Pending layout events are processed so any resize the long text caused would show in the
        // checks.
        QCoreApplication::processEvents();
        TValueField* cycle = PageControl1(form)->Server[TDetailsPages::sMapcycle];
        QCOMPARE(cycle->text().count('\n'), 20);
        QCOMPARE(form.size(), size);
        QCOMPARE(Part<QSplitter>(form, "Splitter2")->sizes(), split);
        // The window can still be made smaller; the cycle scrolls in its field.
        QVERIFY(form.minimumSizeHint().height() < size.height());
        QVERIFY(cycle->verticalScrollBar()->maximum() > 0);

        SelectRowNamed(form, "short.dem");
        QVERIFY(WaitForReading(form));
        QCoreApplication::processEvents();
        QCOMPARE(form.size(), size);
        QCOMPARE(Part<QSplitter>(form, "Splitter2")->sizes(), split);
    }

private:
    // Created with the test object and filled once by initTestCase. Every test lists this folder.
    TDemoFolder Folder;
    // Names returned by WriteSamples.
    QStringList Samples;
};

QTEST_MAIN(DetailsTest)
#include "details_test.moc"
