// The "Replay" tab in the window: a demo read without every message decoded
// offers one full reading, which leaves the preference as it was.
#include "GuiTestSupport.h"

#include "gui/DetailsPages.h"
#include "gui/ShellTreeView.h"
#include "gui/replay/ReplayPage.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace orvalin;
using namespace orvalin::guitest;

class ReplayWindowTest : public QObject {
    Q_OBJECT
private slots:
    void aPlainReadingOffersOneFullReadingAndKeepsThePreference() {
        TDemoFolder folder;
        folder.WriteDemo("plain.dem", SmallDemo("cstrike", 20));
        TTempHome home;
        TMainForm form(home.Options());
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
        QVERIFY(WaitForReading(form));
        QCOMPARE(form.ForTests().Presenter.Reading().Decoding, TDecodingMode::Full);
        QTRY_COMPARE(page.lEmpty->text(), QString("This recording holds no player positions."));
        QVERIFY(!page.bReadFully->isVisible());
        QVERIFY(!form.ForTests().Settings.FullDecoding);
        QCOMPARE(form.ForTests().Presenter.Decoding, TDecodingMode::Plain);
    }
};

QTEST_MAIN(ReplayWindowTest)
#include "replay_window_test.moc"
