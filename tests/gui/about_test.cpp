// The about box and the Help menu: the captions set when the box is made,
// the stored version shown, and the addresses handed to the desktop (the
// test's opener stands in for it).

#include "GuiTestSupport.h"

#include "app/settings/Settings.h"
#include "gui/AboutForm.h"
#include "platform/UserRegistry.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace orvalin;
using namespace orvalin::guitest;

namespace {

// RunDialog counts every dialog run. For an about box, when Act is set, it shows the box, runs Act
// on it and then reports Rejected. OpenUrl records each address in Opened instead of handing it
// on.
struct TAboutSetup {
    // version: a Version value stored before the start, when not empty.
    explicit TAboutSetup(const std::string& version = {})
    {
        // The version goes into the temporary home's settings store before the window exists, so
        // the window reads it at start.
        if (!version.empty()) {
            auto store = MakeUserRegistryStore(Home.Environment);
            WriteSettingsString(*store, "Version", version);
        }
        TMainFormOptions options = Home.Options();
        options.OpenUrl = [this](const QUrl& address) { Opened.append(address); };
        options.RunDialog = [this](QDialog& dialog) {
            ++Runs;
            // Act is read when the dialog runs, so a test may assign it after construction and
            // before triggering the action.
            if (auto* about = qobject_cast<TAboutForm*>(&dialog); about && Act) {
                about->show();
                if (!QTest::qWaitForWindowExposed(about))
                    qWarning("the about box was not shown");
                Act(*about);
            }
            return int(QDialog::Rejected);
        };
        // Form is declared last and so destroyed first; the callbacks capturing this never outlive
        // Opened, Act and Runs.
        Form = std::make_unique<TMainForm>(std::move(options));
        WaitForScan(*Form);
    }

    TTempHome Home;
    QList<QUrl> Opened;
    std::function<void(TAboutForm&)> Act;
    int Runs = 0;
    std::unique_ptr<TMainForm> Form;
};

// The Help menu's items, as the menu bar holds them.
QMenu* HelpMenu(TMainForm& form)
{
    // Top-level titles are matched with their mnemonic ampersand; nullptr when no Help menu
    // exists.
    for (QAction* menu : form.menuBar()->actions())
        if (menu->text() == QStringLiteral("&Help"))
            return menu->menu();
    return nullptr;
}

} // namespace

class AboutTest : public QObject {
    Q_OBJECT
private slots:
    // The checks run inside Act while the box is shown. A failing QCOMPARE only returns from the
    // lambda, so checked is what proves every check passed.
    void theCaptionsAfterCreation()
    {
        TAboutSetup setup;
        bool checked = false;
        setup.Act = [&](TAboutForm& about) {
            QCOMPARE(about.windowTitle(), QStringLiteral("About"));
            QCOMPARE(about.Label1->text(), QStringLiteral("Orvalin"));
            QCOMPARE(about.Label5->text(), QStringLiteral("(Public Build)"));
            QCOMPARE(about.Label5->palette().color(QPalette::WindowText), QColor(Qt::black));
            QCOMPARE(about.Label2->text(), QStringLiteral("Version 0.6.0"));
            QVERIFY(!about.Label3->text().isEmpty());
            QVERIFY(about.Memo1->isReadOnly());
            const QString credits = about.Memo1->toPlainText();
            for (const char* part : {"freeware", "no private information", "without warranty", "liable"})
                QVERIFY2(credits.contains(QLatin1String(part)), part);
            QCOMPARE(about.Label4->text(), QString::fromLatin1(OrvalinHomepage));
            QVERIFY(about.Label4->font().underline());
            QCOMPARE(about.Label4->palette().color(QPalette::WindowText), QColor(Qt::blue));
            QCOMPARE(about.Label4->cursor().shape(), Qt::PointingHandCursor);
            // Closed by the window's close button only.
            QVERIFY(about.findChildren<QPushButton*>().isEmpty());
            QCOMPARE(about.minimumSize(), about.maximumSize());
            checked = true;
        };
        QMenu* help = HelpMenu(*setup.Form);
        QVERIFY(help);
        // About1 must be the first item of the Help menu.
        QCOMPARE(help->actions().value(0), Action(*setup.Form, "About1"));
        Action(*setup.Form, "About1")->trigger();
        QCOMPARE(setup.Runs, 1);
        QVERIFY(checked);
        // Showing the box by itself opens no address.
        QVERIFY(setup.Opened.isEmpty());
    }

    void aStoredOtherVersionIsShown()
    {
        // A stored "0.5.2" replaces the default version in Label2.
        TAboutSetup setup("0.5.2");
        QString shown;
        setup.Act = [&](TAboutForm& about) { shown = about.Label2->text(); };
        Action(*setup.Form, "About1")->trigger();
        QCOMPARE(shown, QStringLiteral("Version 0.5.2"));
    }

    void theHomepageAndTheChannelOpenThroughTheDesktop()
    {
        TAboutSetup setup;
        setup.Act = [](TAboutForm& about) {
            // Opened holding exactly one address afterwards proves that only the left click opens
            // the homepage.
            QTest::mouseClick(about.Label4, Qt::RightButton); // not a click on the link
            QTest::mouseClick(about.Label4, Qt::LeftButton);
        };
        Action(*setup.Form, "About1")->trigger();
        QCOMPARE(setup.Opened, QList<QUrl>{QUrl(QStringLiteral("https://orvalin.org/"))});

        setup.Opened.clear();
        QMenu* help = HelpMenu(*setup.Form);
        QVERIFY(help);
        // The channel item sits third in the Help menu, at index 2.
        QCOMPARE(help->actions().value(2), Action(*setup.Form, "JoinvantorQuakeNet1"));
        QCOMPARE(Action(*setup.Form, "JoinvantorQuakeNet1")->text(), QStringLiteral("Join #vantor Channel @ Quakenet"));
        Action(*setup.Form, "JoinvantorQuakeNet1")->trigger();
        QCOMPARE(setup.Opened, QList<QUrl>{QUrl(QStringLiteral("irc://irc.quakenet.org/vantor"))});
        QCOMPARE(setup.Opened.value(0).scheme(), QStringLiteral("irc"));
    }
};

// QTEST_MAIN supplies main, creates the application and runs each private slot in turn.
QTEST_MAIN(AboutTest)
#include "about_test.moc"
