// The options dialog run from the window: its layout, the fill from the
// settings, the preview, browsing (the file dialog's answer given by the
// test), OK storing everything with the association, and Cancel storing
// nothing.

#include "GuiTestSupport.h"

#include "PeBuilder.h"
#include "app/settings/Settings.h"
#include "gui/OptionsForm.h"
#include "gui/ShellTreeView.h"
#include "gui/widgets/BlankWrappedText.h"
#include "platform/UserRegistry.h"
#include "platform/desktop/Association.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

using namespace orvalin;
using namespace orvalin::guitest;

namespace {

// Returns the captions of the checked parameter items, in list order, for comparison with the
// expected lists.
QStringList CheckedItems(const TOptionsForm& form)
{
    QStringList checked;
    for (int row = 0; row < form.iParameters->count(); ++row)
        if (form.iParameters->item(row)->checkState() == Qt::Checked)
            checked.append(form.iParameters->item(row)->text());
    return checked;
}

// Sets each item's state individually: an item is checked only if its caption is in the list, and
// every other item is unchecked. Each change is an item change the dialog reacts to, as the
// preview test expects.
void SetChecked(TOptionsForm& form, const QStringList& captions)
{
    for (int row = 0; row < form.iParameters->count(); ++row) {
        QListWidgetItem* item = form.iParameters->item(row);
        item->setCheckState(captions.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

// On a failed open or a short write, qFatal stops the whole run rather than failing one test.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Builds a small PE image whose version resource holds pebuilder::GameStrings. The browsing test
// expects the dialog to show the version "1, 1, 2, 3" read from this file.
QByteArray GameExecutable()
{
    pebuilder::TPeOptions options;
    pebuilder::TVersionOptions version;
    version.Tables.push_back(pebuilder::GameStrings());
    options.Version = pebuilder::BuildVersionBlock(version);
    const std::vector<uint8_t> bytes = pebuilder::BuildPe(options).Bytes;
    // Copies the builder's bytes into a QByteArray for WriteFile.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The window with a dialog runner that shows the dialog (as running it
// modally does), lets the test act on it and answers OK or Cancel.
struct TOptionsSetup {
    using TAct = std::function<int(TOptionsForm& dialog)>;

    // Dialogs other than TOptionsForm, and runs with no Act set, return Rejected without counting.
    // Runs therefore counts only the options dialog runs that a test acted on.
    TOptionsSetup()
    {
        TMainFormOptions options = Home.Options();
        options.RunDialog = [this](QDialog& dialog) {
            auto* form = qobject_cast<TOptionsForm*>(&dialog);
            if (!form || !Act)
                return int(QDialog::Rejected);
            ++Runs;
            // Shown first so mouse clicks and visibility reach the dialog's widgets, as they would
            // in a modal run.
            form->show();
            const int result = Act(*form);
            form->hide();
            return result;
        };
        // The runner lambda captures this, so the setup must stay where it is while Form exists.
        // Form is built only after the runner is in place.
        Form = std::make_unique<TMainForm>(std::move(options));
        // Waits for the window's first scan; the result is not checked.
        WaitForScan(*Form);
    }

    // Runs the dialog from "&Tools", "&Options...".
    void Run(TAct act)
    {
        // RunDialog runs inside the trigger, so everything Act records is ready once Run returns.
        Act = std::move(act);
        Action(*Form, "Options1")->trigger();
    }

    TOrvalinSettings Stored() const
    {
        // Loads the settings fresh from the user registry store. This shows what was persisted, as
        // opposed to the window's in-memory Settings.
        auto store = MakeUserRegistryStore(Home.Environment);
        TOrvalinSettings stored;
        LoadSettings(stored, *store, Home.Environment);
        return stored;
    }

    bool Associated() const
    {
        auto store = MakeUserRegistryStore(Home.Environment);
        // Reads the .dem association from the same store the window writes to.
        return IsDemoFileTypeRegistered(*store, Home.Environment);
    }

    TTempHome Home;
    TAct Act;
    int Runs = 0;
    // Declared after Home, so the window is destroyed before the temporary home it uses.
    std::unique_ptr<TMainForm> Form;
};

} // namespace

class OptionsTest : public QObject {
    Q_OBJECT
private slots:
    // The checks run in an inner lambda because a failing QCOMPARE returns from its function. The
    // act must return an int, and the void inner lambda absorbs that return.
    void theDialogsLayout()
    {
        TOptionsSetup setup;
        setup.Run([](TOptionsForm& dialog) {
            [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Options"));
                QCOMPARE(dialog.PageControl1->count(), 2);
                QCOMPARE(dialog.PageControl1->tabText(0), QStringLiteral("Game"));
                QCOMPARE(dialog.PageControl1->tabText(1), QStringLiteral("Preferences"));
                QCOMPARE(dialog.PageControl1->currentWidget(), dialog.TabSheet1);
                QCOMPARE(dialog.bBrowse->text(), QStringLiteral("Browse..."));
                QStringList items;
                for (int row = 0; row < dialog.iParameters->count(); ++row)
                    items.append(dialog.iParameters->item(row)->text());
                QCOMPARE(items, (QStringList{"-console", "-gl", "-nojoy", "-noipx", "-win", "-full", "-d3d"}));
                QVERIFY(dialog.oCmdLine->isReadOnly());
                QCOMPARE(dialog.bOK->text(), QStringLiteral("OK"));
                QCOMPARE(dialog.bCancel->text(), QStringLiteral("Cancel"));
                // Equal minimum and maximum sizes mean the dialog cannot be resized.
                QCOMPARE(dialog.minimumSize(), dialog.maximumSize()); // a fixed border

                struct TBox {
                    QCheckBox* Box;
                    const char* Caption;
                    const char* Group;
                    bool Enabled;
                };
                // Each box with its caption, its group box and whether it is enabled. cb2, cb3 and
                // cb4 are the disabled ones.
                const TBox boxes[] = {
                    {dialog.cb0, "Associate with .dem Files?", "Program", true},
                    {dialog.cb1, "Close on Play?", "Program", true},
                    {dialog.cb2, "Right-Click Context Menu in Explorer?", "Program", false},
                    {dialog.cb5, "Do not read complete demo data", "Program", true},
                    {dialog.cb3, "Create backup copy on repair?", "Demo Options", false},
                    {dialog.cb4, "Ignore mod Information from Demo?", "Demo Options", false},
                    {dialog.cbFullDecoding, "Decode all messages (slower, complete)", "Demo Options", true},
                };
                for (const TBox& box : boxes) {
                    QCOMPARE(box.Box->text(), QString::fromLatin1(box.Caption));
                    // Each box's direct parent must be its group box; the cast is null otherwise.
                    auto* group = qobject_cast<QGroupBox*>(box.Box->parentWidget());
                    QVERIFY(group);
                    QCOMPARE(group->title(), QString::fromLatin1(box.Group));
                    QCOMPARE(box.Box->isEnabled(), box.Enabled);
                }
            }();
            return int(QDialog::Rejected);
        });
        QCOMPARE(setup.Runs, 1);
        // The pop-up menu's item runs the same dialog.
        Action(*setup.Form, "Options2")->trigger();
        QCOMPARE(setup.Runs, 2);
        // The file dialog offers the Windows executables, here also the Linux launchers.
        QVERIFY(TOptionsForm::GameFileFilter().startsWith("Game Executable (hl.exe cstrike.exe)"));
#ifndef _WIN32
        QVERIFY(TOptionsForm::GameFileFilter().contains("(hl.sh hl_linux)"));
#endif
    }

    // Rows hold the stored string, the captions expected checked, and the string stored after OK.
    // An item is checked when its caption occurs anywhere in the stored string. OK writes the
    // checked captions in list order, each followed by a blank.
    void theCheckListIsFilledBySubstring_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QString>("storedAfterOk");
        QTest::newRow("as stored") << "-console -gl " << QStringList{"-console", "-gl"} << "-console -gl ";
        QTest::newRow("none") << "" << QStringList{} << "";
        // "-glow" contains "-gl" and "-consoles" contains "-console", so both items are checked.
        // OK then writes them back in their plain form.
        QTest::newRow("inside longer words") << "-glow -consoles" << QStringList{"-console", "-gl"}
                                             << "-console -gl ";
        // "-CONSOLE" and "-Win" differ in case from the captions, so only -full is checked.
        QTest::newRow("case matters") << "-CONSOLE -Win -full" << QStringList{"-full"} << "-full ";
        QTest::newRow("list order") << "-d3d -console" << QStringList{"-console", "-d3d"} << "-console -d3d ";
    }

    void theCheckListIsFilledBySubstring()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, checked);
        QFETCH(QString, storedAfterOk);
        TOptionsSetup setup;
        // Set in memory before the dialog opens, since the dialog fills from the window's
        // settings.
        setup.Form->ForTests().Settings.CmdLineParameters = stored.toStdString();
        QStringList seen;
        setup.Run([&](TOptionsForm& dialog) {
            seen = CheckedItems(dialog);
            return int(QDialog::Accepted);
        });
        QCOMPARE(seen, checked);
        QCOMPARE(QString::fromStdString(setup.Form->ForTests().Settings.CmdLineParameters), storedAfterOk);
        QCOMPARE(QString::fromStdString(setup.Stored().CmdLineParameters), storedAfterOk);
    }

    // The preview is the game file's name and the placeholder, then two blanks, then the checked
    // captions, then the additional text trimmed. For example, -console and -nojoy with " -dev "
    // give "... -console -nojoy -dev".
    void thePreview_data()
    {
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QString>("additional");
        QTest::addColumn<QString>("preview");
        QTest::newRow("nothing") << QStringList{} << "" << "hl.exe [-game <GAMEDIR>]  ";
        QTest::newRow("checked and additional") << QStringList{"-console", "-nojoy"} << " -dev "
                                                << "hl.exe [-game <GAMEDIR>]  -console -nojoy -dev";
        // Tabs on both sides are trimmed like blanks, leaving "+map c1a0" intact inside.
        QTest::newRow("additional trimmed of controls") << QStringList{"-win"} << "\t+map c1a0\t"
                                                        << "hl.exe [-game <GAMEDIR>]  -win +map c1a0";
    }

    void thePreview()
    {
        QFETCH(QStringList, checked);
        QFETCH(QString, additional);
        QFETCH(QString, preview);
        TOptionsSetup setup;
        // Only the file name of the game path appears in the preview.
        setup.Form->ForTests().Settings.GamePath = "/games/Half-Life/hl.exe";
        setup.Form->ForTests().Settings.CmdLineParameters = "-noipx ";
        QString shown, shownAtOpen;
        setup.Run([&](TOptionsForm& dialog) {
            // At open, the stored "-noipx " appears verbatim, trailing blank included, after the
            // two blanks.
            shownAtOpen = dialog.oCmdLine->Line();
            // Every change of the list and of the text rebuilds the preview.
            SetChecked(dialog, checked);
            dialog.iAddParameters->setText(additional);
            shown = dialog.oCmdLine->Line();
            return int(QDialog::Accepted);
        });
        QCOMPARE(shownAtOpen, QStringLiteral("hl.exe [-game <GAMEDIR>]  -noipx "));
        QCOMPARE(shown, preview);
        // The additional text is stored as typed; the launch trims it.
        QCOMPARE(QString::fromStdString(setup.Form->ForTests().Settings.CmdLineParametersAdd), additional);
        QCOMPARE(QString::fromStdString(setup.Stored().CmdLineParametersAdd), additional);
    }

    // One browse must fill the folder, the file, the version and the preview together. Rejecting
    // the dialog must then leave the game path unchanged in memory and in storage.
    void browsingUpdatesEverythingAtOnceAndCancelKeepsTheGamePath()
    {
        TOptionsSetup setup;
        QTemporaryDir games;
        const QString other = games.filePath(QStringLiteral("Other Game"));
        QVERIFY(QDir().mkpath(other));
        WriteFile(other + QStringLiteral("/hl.exe"), GameExecutable());
        const QString launcher = games.filePath(QStringLiteral("hl.sh"));
        // A shell script carries no version resource, so the version label shows nothing after
        // "Version: ".
        WriteFile(launcher, "#!/bin/sh\n");
        setup.Form->ForTests().Settings.GamePath = launcher.toStdString();
        setup.Form->ForTests().Settings.CmdLineParameters = "-console ";
        // Snapshot of the stored settings, to show that Cancel wrote nothing.
        const TOrvalinSettings before = setup.Stored();

        QString proposed, versionAtOpen, dir, file, version, preview;
        setup.Run([&](TOptionsForm& dialog) {
            versionAtOpen = dialog.lHLVersion->text();
            // Stands in for the file dialog. It records the path offered, which is the current
            // game path, and answers with the other game's hl.exe.
            dialog.ChooseFile = [&](const QString& offered) {
                proposed = offered;
                return other + QStringLiteral("/hl.exe");
            };
            QTest::mouseClick(dialog.bBrowse, Qt::LeftButton);
            dir = dialog.iDir->text();
            file = dialog.iFile->text();
            version = dialog.lHLVersion->text();
            preview = dialog.oCmdLine->Line();
            return int(QDialog::Rejected);
        });
        // Not an executable with version information: nothing after "Version: ".
        QCOMPARE(versionAtOpen, QStringLiteral("Version: "));
        QCOMPARE(proposed, launcher);
        // The folder field keeps a trailing separator after the folder.
        QCOMPARE(dir, other + '/');
        QCOMPARE(file, QStringLiteral("hl.exe"));
        QCOMPARE(version, QStringLiteral("Version: 1, 1, 2, 3"));
        QCOMPARE(preview, QStringLiteral("hl.exe [-game <GAMEDIR>]  -console "));
        QCOMPARE(QString::fromStdString(setup.Form->ForTests().Settings.GamePath), launcher);
        QCOMPARE(setup.Stored().GamePath, before.GamePath);

        // A cancelled file dialog changes nothing; OK then stores the chosen file.
        setup.Run([&](TOptionsForm& dialog) {
            dialog.ChooseFile = [&](const QString&) { return other + QStringLiteral("/hl.exe"); };
            dialog.bBrowse->click();
            // An empty answer stands for a cancelled file dialog. The fields keep the first
            // choice, which OK then stores.
            dialog.ChooseFile = [](const QString&) { return QString(); };
            dialog.bBrowse->click();
            version = dialog.lHLVersion->text();
            return int(QDialog::Accepted);
        });
        QCOMPARE(version, QStringLiteral("Version: 1, 1, 2, 3"));
        QCOMPARE(QString::fromStdString(setup.Form->ForTests().Settings.GamePath), other + QStringLiteral("/hl.exe"));
        QCOMPARE(QString::fromStdString(setup.Stored().GamePath), other + QStringLiteral("/hl.exe"));
    }

    // The dialog splits the game path into a folder with a trailing '/' and a file name. A folder
    // typed without the separator must still be joined with one.
    void aFolderWithoutSeparatorGetsOneBeforeTheFileName()
    {
        TOptionsSetup setup;
        setup.Form->ForTests().Settings.GamePath = "/games/Half-Life/hl.exe";
        QString dir, file, version;
        setup.Run([&](TOptionsForm& dialog) {
            dir = dialog.iDir->text();
            file = dialog.iFile->text();
            version = dialog.lHLVersion->text();
            dialog.iDir->setText(QStringLiteral("/games/Half-Life"));
            return int(QDialog::Accepted);
        });
        QCOMPARE(dir, QStringLiteral("/games/Half-Life/"));
        QCOMPARE(file, QStringLiteral("hl.exe"));
        // The file does not exist, yet OK stores the path.
        QCOMPARE(version, QStringLiteral("Version: ")); // no such file: accepted all the same
        QCOMPARE(setup.Form->ForTests().Settings.GamePath, std::string("/games/Half-Life/hl.exe"));
    }

    // All seven parameters plus a long additional text make the preview wrap. The test checks that
    // every break replaces a blank and that no word is split across lines.
    void thePreviewBreaksItsLinesAtBlanksOnly()
    {
        TOptionsSetup setup;
        setup.Form->ForTests().Settings.GamePath = "/games/Half-Life/hl.exe";
        setup.Form->ForTests().Settings.CmdLineParameters = "-console -gl -nojoy -noipx -win -full -d3d ";
        setup.Form->ForTests().Settings.CmdLineParametersAdd = "+name \"John Doe\" -dev -condebug +sv_lan 1 +exec x.cfg";
        QString line, shown;
        setup.Run([&](TOptionsForm& dialog) {
            line = dialog.oCmdLine->Line();
            shown = dialog.oCmdLine->toPlainText();
            return int(QDialog::Rejected);
        });
        const QStringList lines = shown.split('\n');
        QVERIFY2(lines.size() > 1, qPrintable(shown)); // too long for one line of the dialog
        // Joining the lines with single blanks gives back Line() exactly, so each break stands in
        // for exactly one blank.
        QCOMPARE(lines.join(' '), line);
        // Every word of the line must appear whole on some shown line; a cut word would be found
        // on none.
        for (const QString& word : line.split(' ', Qt::SkipEmptyParts))
            QVERIFY2(std::any_of(lines.begin(), lines.end(),
                                 [&](const QString& shownLine) {
                                     return shownLine.split(' ').contains(word);
                                 }),
                     qPrintable(word + " is cut in: " + shown));
    }

    // Toggling cb5 must read the demo on screen again. With cb5 off, every one of the 5000 frames
    // is read. With cb5 on, the count stops at 1001.
    void changedReadingPreferencesReadTheDemoOnScreenAgain()
    {
        TOptionsSetup setup;
        TDemoFolder folder;
        folder.WriteDemo("long.dem", SmallDemo("cstrike", 5000));
        QVERIFY(ShellTreeView1(*setup.Form)->SetStartFolder(folder.Path()));
        QVERIFY(WaitForScan(*setup.Form));
        SelectRowNamed(*setup.Form, "long.dem");
        QVERIFY(WaitForReading(*setup.Form));
        // The first reading, before any toggle, covers at least all 5000 frames.
        QVERIFY(setup.Form->ForTests().Presenter.FrameEventCount() >= 5000);
        const auto toggle = [&] {
            setup.Run([](TOptionsForm& dialog) {
                dialog.cb5->setChecked(!dialog.cb5->isChecked());
                return int(QDialog::Accepted);
            });
            // A toggle counts as passing only once the new reading has finished.
            return WaitForReading(*setup.Form);
        };
        QVERIFY(toggle());
        QCOMPARE(setup.Form->ForTests().Presenter.FrameEventCount(), 1001u);
        QVERIFY(toggle());
        QVERIFY(setup.Form->ForTests().Presenter.FrameEventCount() >= 5000);
        // OK without a change reads nothing again.
        const THLDemoFileReadThread* reading = setup.Form->ForTests().Presenter.DemoFile()->Thread.get();
        setup.Run([](TOptionsForm&) { return int(QDialog::Accepted); });
        QCOMPARE(setup.Form->ForTests().Presenter.DemoFile()->Thread.get(), reading);
    }

    void cancelKeepsTheAssociationAndOkChangesIt()
    {
        TOptionsSetup setup;
        // The first start associated .dem files.
        QVERIFY(setup.Associated());
        bool shown = false;
        setup.Run([&](TOptionsForm& dialog) {
            shown = dialog.cb0->isChecked();
            dialog.cb0->setChecked(false);
            return int(QDialog::Rejected);
        });
        // The box reflects the association made at first start. Unchecking it and cancelling
        // leaves the association in place.
        QVERIFY(shown);
        QVERIFY(setup.Associated());

        setup.Run([&](TOptionsForm& dialog) {
            dialog.cb0->setChecked(false);
            return int(QDialog::Accepted);
        });
        // OK applies the unchecked box at once: the association is removed and the setting is off
        // both in memory and in storage.
        QVERIFY(!setup.Associated());
        QVERIFY(!setup.Form->ForTests().Settings.AssocWithFiles);
        QVERIFY(!setup.Stored().AssocWithFiles);

        setup.Run([&](TOptionsForm& dialog) {
            shown = dialog.cb0->isChecked();
            dialog.cb0->setChecked(true);
            return int(QDialog::Accepted);
        });
        QVERIFY(!shown);
        QVERIFY(setup.Associated());
        QVERIFY(setup.Stored().AssocWithFiles);
    }

    // The disabled boxes cb2, cb3 and cb4 show the stored values and write them back unchanged on
    // OK. The enabled boxes store what the test sets.
    void thePreferencesAndTheDisabledBoxesStoreBackTheirValues()
    {
        TOptionsSetup setup;
        TOrvalinSettings& settings = setup.Form->ForTests().Settings;
        settings.RightClickContextMenu = true;
        settings.BackupOnRepair = false;
        settings.IgnoreModInfo = true;
        settings.CloseOnPlay = false;
        settings.NotCompleteDemoRead = false;
        settings.FullDecoding = false; // the click below turns it on
        QTemporaryDir folder;
        // Setting the start folder gives the window a last directory, which OK stores along with
        // the options.
        QVERIFY(ShellTreeView1(*setup.Form)->SetStartFolder(folder.path()));
        bool boxes[3] = {};
        setup.Run([&](TOptionsForm& dialog) {
            boxes[0] = dialog.cb2->isChecked();
            boxes[1] = dialog.cb3->isChecked();
            boxes[2] = dialog.cb4->isChecked();
            dialog.cb1->setChecked(true);
            dialog.cb5->setChecked(true);
            // The second page is shown first so the mouse click reaches cbFullDecoding.
            dialog.PageControl1->setCurrentWidget(dialog.TabSheet2);
            QTest::mouseClick(dialog.cbFullDecoding, Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        QCOMPARE(boxes[0], true);
        QCOMPARE(boxes[1], false);
        QCOMPARE(boxes[2], true);

        const TOrvalinSettings stored = setup.Stored();
        QVERIFY(stored.RightClickContextMenu);
        QVERIFY(!stored.BackupOnRepair);
        QVERIFY(stored.IgnoreModInfo);
        QVERIFY(stored.CloseOnPlay);
        QVERIFY(stored.NotCompleteDemoRead);
        QVERIFY(stored.FullDecoding);
        QCOMPARE(QString::fromStdString(stored.LastDirectory), folder.path());
        // The next reading takes the reading preferences.
        QVERIFY(setup.Form->ForTests().Presenter.NotCompleteDemoRead);
        QVERIFY(setup.Form->ForTests().Presenter.Decoding == TDecodingMode::Full);

        // A window started later reads them with full decoding on.
        TMainForm next(setup.Home.Options());
        QVERIFY(next.ForTests().Settings.FullDecoding);
        QVERIFY(next.ForTests().Presenter.Decoding == TDecodingMode::Full);
    }
};

QTEST_MAIN(OptionsTest)
#include "options_test.moc"
