// The window's first place fits the screen: scale factor 2 on a 1280x1024
// screen leaves 640x512 device-independent pixels, less than the window's
// designed size, and its title bar must stay within reach.

#include "GuiTestSupport.h"

#include "gui/widgets/WindowFit.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace orvalin;
using namespace orvalin::guitest;

class WindowFitTest : public QObject {
    Q_OBJECT
private slots:
    void theFirstPlaceIsTheDesignedSizeWhereItFits_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected"); // frame top-left and size
        QTest::newRow("room enough") << QRect(0, 0, 1920, 1080) << QRect(574, 233, 763, 581);
        QTest::newRow("a panel on top") << QRect(0, 40, 1920, 1040) << QRect(574, 253, 763, 581);
        QTest::newRow("too low") << QRect(0, 0, 1280, 512) << QRect(254, 0, 763, 480);
        QTest::newRow("too small both ways") << QRect(100, 20, 640, 512) << QRect(100, 20, 632, 480);
    }

    void theFirstPlaceIsTheDesignedSizeWhereItFits()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        const TWindowPlace place = FitWindowToScreen(QSize(763, 581), QSize(8, 32), available);
        QCOMPARE(QRect(place.FrameTopLeft, place.Size), expected);
    }

    void atScaleFactorTwoTheWindowOpensOnTheScreen()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->devicePixelRatio(), 2.0);
        const QRect available = screen->availableGeometry();
        QVERIFY(available.height() < 581);
        TTempHome home;
        TMainForm form(home.Options());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect frame = form.frameGeometry();
        QVERIFY2(available.contains(frame.topLeft()), qPrintable(QString("%1,%2").arg(frame.x()).arg(frame.y())));
        QVERIFY2(form.height() <= available.height() && form.width() <= available.width(),
                 qPrintable(QString("%1x%2").arg(form.width()).arg(form.height())));
    }
};

int main(int argc, char** argv)
{
    // A 1280x1024 screen at scale factor 2, before the application starts (the
    // offscreen screen's geometry is given in device-independent pixels).
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 640, "height": 512,
                                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    WindowFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_fit_test.moc"
