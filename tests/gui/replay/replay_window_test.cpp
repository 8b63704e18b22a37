// The "Replay" tab in the window: real recordings replayed as far as they
// read (the recording player alone where the recording shows nobody else,
// nothing where it holds no positions, an early end said under the map), and
// a demo read without every message decoded offering one full reading, which
// leaves the preference as it was.
#include "GuiTestSupport.h"

#include "gui/DetailsPages.h"
#include "gui/ShellTreeView.h"
#include "gui/replay/ReplayCanvas.h"
#include "gui/replay/ReplayPage.h"
#include "gui/replay/ReplaySlider.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace orvalin;
using namespace orvalin::guitest;

namespace {

// The shared demos folder comes from a compile-time macro joined with the file name.
const QString kDust2 = QStringLiteral(ORVALIN_SHARED_DEMOS "/cstrike-de_dust2-name-change.dem");

// A copy of a real recording, cut or with its middle overwritten.
void WriteChanged(const TDemoFolder& folder, const QString& name, const QString& from,
                  const QString& change) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(from));
    QByteArray bytes = source.readAll();
    if (change == "cut")
        bytes.truncate(bytes.size() * 6 / 10);
    else if (change == "overwritten")
        bytes.replace(bytes.size() / 2, 4096, QByteArray(4096, '\xff'));
    QFile copy(folder.FilePath(name));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(folder.FilePath(name)));
}

} // namespace

class ReplayWindowTest : public QObject {
    Q_OBJECT
private slots:
    void realRecordingsReplayAsFarAsTheyRead_data() {
        QTest::addColumn<QString>("demo");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("lastMs"); // the slider's end; 0: no positions
        QTest::addColumn<QString>("note");
        // The full recording's slider ends near 52715 ms; the cut and overwritten copies end
        // sooner because reading stops sooner.
        QTest::newRow("first person, the recorder alone")
            << kDust2 << "" << 52715 << "No overview for de_dust2";
        QTest::newRow("cut: no directory")
            << kDust2 << "cut" << 32360 << "the game did not finish this recording";
        QTest::newRow("overwritten: an early end")
            << kDust2 << "overwritten" << 21935 << "Reading ended early at offset";
        QTest::newRow("HLTV without player entities")
            << QStringLiteral(ORVALIN_SHARED_DEMOS "/cstrike-hltv-cs_assault.dem") << "" << 0 << "";
    }
    void realRecordingsReplayAsFarAsTheyRead() {
        QFETCH(QString, demo);
        QFETCH(QString, change);
        QFETCH(int, lastMs);
        QFETCH(QString, note);
        TDemoFolder folder;
        // Every row, even an unchanged one, writes replayed.dem into a fresh folder so all rows
        // select the same name.
        WriteChanged(folder, "replayed.dem", demo, change);
        TTempHome home;
        TMainForm form(home.Options());
        // The form is shown so the isVisible checks below reflect the screen.
        form.show();
        QVERIFY(ShellTreeView1(form)->SetStartFolder(folder.Path()));
        QVERIFY(WaitForScan(form));
        QVERIFY(SelectRowNamed(form, "replayed.dem") >= 0);
        QVERIFY(WaitForReading(form));
        PageControl1(form)->setCurrentIndex(TDetailsPages::ReplayPage);
        TReplayPage& page = *PageControl1(form)->Replay;
        if (lastMs == 0) {
            QTRY_COMPARE(page.lEmpty->text(), QString("This recording holds no player positions."));
            // No full reading is offered here, unlike the plain reading in the next test.
            QVERIFY(!page.bReadFully->isVisible());
            return;
        }
        QTRY_VERIFY(page.Canvas->isVisible());
        // A 20 ms tolerance on the slider's end, waited for because the page fills in after the
        // tab is opened.
        QTRY_VERIFY(qAbs(page.tbTime->maximum() - lastMs) <= 20);
        QVERIFY2(page.lNote->text().contains(note), qPrintable(page.lNote->text()));
        // The recording shows nobody but the player who recorded it.
        page.tbTime->setValue(page.tbTime->maximum() / 2);
        const auto dots = page.Canvas->DrawnDots();
        QCOMPARE(dots.size(), size_t(1));
        QVERIFY(dots[0].Recorder);
        // The single dot at the midpoint lies inside the canvas.
        QVERIFY(page.Canvas->rect().contains(dots[0].At.toPoint()));
    }

    void aPlainReadingOffersOneFullReadingAndKeepsThePreference() {
        TDemoFolder folder;
        folder.WriteDemo("plain.dem", SmallDemo("cstrike", 20));
        TTempHome home;
        TMainForm form(home.Options());
        // Both the stored preference and the current mode are set to plain before the window reads
        // anything.
        form.ForTests().Settings.FullDecoding = false;
        form.ForTests().Presenter.Decoding = TDecodingMode::Plain;
        form.show();
        QVERIFY(ShellTreeView1(form)->SetStartFolder(folder.Path()));
        QVERIFY(WaitForScan(form));
        QVERIFY(SelectRowNamed(form, "plain.dem") >= 0);
        QVERIFY(WaitForReading(form));
        TReplayPage& page = *PageControl1(form)->Replay;
        PageControl1(form)->setCurrentIndex(TDetailsPages::ReplayPage);
        QTRY_VERIFY(page.bReadFully->isVisible());
        QVERIFY(page.lEmpty->text().contains("\"Decode all messages\" is off"));

        QTest::mouseClick(page.bReadFully, Qt::LeftButton);
        // The click starts a new reading of the same demo, which is waited for like any other.
        QVERIFY(WaitForReading(form));
        // That reading decoded every message.
        QCOMPARE(form.ForTests().Presenter.Reading().Decoding, TDecodingMode::Full);
        // The small demo holds no positions even when fully decoded, so the button goes away and
        // the plain explanation is replaced.
        QTRY_COMPARE(page.lEmpty->text(), QString("This recording holds no player positions."));
        QVERIFY(!page.bReadFully->isVisible());
        // The full reading was one-off: neither the stored preference nor the mode for later
        // readings changed.
        QVERIFY(!form.ForTests().Settings.FullDecoding);
        QCOMPARE(form.ForTests().Presenter.Decoding, TDecodingMode::Plain);
    }
};

QTEST_MAIN(ReplayWindowTest)
#include "replay_window_test.moc"
