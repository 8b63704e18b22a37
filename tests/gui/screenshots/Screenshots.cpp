// orvalin-screenshots: draws the README's pictures of the window, with the
// default settings (they live in a temporary home). Opens a folder of real
// recordings (the shared demos by default), selects a demo and saves the
// window on the General, Players, Messages, Match and Replay tabs, then the folder
// indexed into the demo library and a player searched. Given "--samples", it
// writes the bundled sample demos into a temporary folder and shows those.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" orvalin-screenshots docs/screenshots [folder [demo]]
//
// The README's pictures show a copy of the shared demos in a folder "Demos" of
// an otherwise empty home (HOME=... beside the command), so that the folder
// tree shows nothing else; its Match tab and coloured kills show the sample
// demos (orvalin-sample HOME/Demos), since the real recordings hold no kill.
// The Replay picture is the one of cstrike-de_dust2-loading-end-frames.dem
// (nine players and their kills), given as the demo.

#include "GuiTestSupport.h"

#include "gui/DetailsPages.h"
#include "gui/LibraryPanel.h"
#include "gui/ShellTreeView.h"
#include "gui/replay/ReplayPage.h"
#include "gui/replay/ReplaySlider.h"
#include "library/LibraryPath.h"
#include "sample/SampleDemos.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTableView>
#include <QTreeWidget>

#include <cstdio>

using namespace orvalin;
using namespace orvalin::guitest;

namespace {

// Scrolls the message list to the first kill.
void ShowFirstKill(TMainForm& form)
{
    QAbstractItemModel* messages = PageControl1(form)->lwGmsgList->model();
    for (int row = 0; row < messages->rowCount(); ++row)
        if (messages->index(row, 0).data().toString() == QLatin1String("DeathMsg")) {
            PageControl1(form)->lwGmsgList->scrollTo(messages->index(row, 0), QAbstractItemView::PositionAtTop);
            return;
        }
}

// The replay a moment after a kill when the recording has kills (the line
// from killer to victim still shows), else three quarters of the way in.
void ShowReplayMoment(TMainForm& form)
{
    TReplaySlider& slider = *PageControl1(form)->Replay->tbTime;
    const TReplay& replay = form.ForTests().Presenter.Reading().Replay();
    if (replay.Kills.size() > 2) {
        slider.setValue(TReplaySlider::ValueOf(replay.Kills[2].Time + 0.3));
        return;
    }
    slider.setValue(slider.minimum() + (slider.maximum() - slider.minimum()) * 3 / 4);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvalin"));
    QIcon icon(QStringLiteral(":/orvalin/orvalin-32.png"));
    QApplication::setWindowIcon(icon);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QDir().mkpath(out.path());

    TTempHome home;
    TDemoFolder temporary;
    const bool samples = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("--samples");
    const QDir folder(samples ? temporary.Path()
                      : argc > 2 ? QString::fromLocal8Bit(argv[2])
                                 : QStringLiteral(ORVALIN_SHARED_DEMOS));
    QString demo = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("cstrike-de_dust2-name-change.dem");
    if (samples) {
        for (const sample::TSampleDemo& sample : sample::BuildSampleDemos())
            if (!sample.Demo.WriteFile(folder.filePath(QString::fromStdString(sample.FileName)).toStdString()))
                return 1;
        demo = QStringLiteral("cstrike-de_dust2.dem");
    }
    TMainForm form(home.Options({folder.filePath(demo)}));
    form.resize(980, 700);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form) || !WaitForScan(form))
        return 1;
    if (SelectRowNamed(form, demo) < 0 || !WaitForReading(form))
        return 1;
    // The second player when there are several: the first is often the recorder or the HLTV.
    QTreeWidget* players = PageControl1(form)->lwSlots;
    players->setCurrentItem(players->topLevelItem(players->topLevelItemCount() > 1 ? 1 : 0));

    const struct { int page; const char* file; } shots[] = {
        {TDetailsPages::GeneralPage, "window-general.png"},
        {TDetailsPages::PlayersPage, "window-players.png"},
        {TDetailsPages::MessagesPage, "window-messages.png"},
        {TDetailsPages::MatchPage, "window-match.png"},
        {TDetailsPages::ReplayPage, "window-replay.png"},
    };
    for (const auto& shot : shots) {
        PageControl1(form)->setCurrentIndex(shot.page);
        QTest::qWait(100);
        if (shot.page == TDetailsPages::MessagesPage)
            ShowFirstKill(form);
        if (shot.page == TDetailsPages::ReplayPage)
            ShowReplayMoment(form);
        QTest::qWait(100);
        const QString path = out.filePath(QString::fromLatin1(shot.file));
        if (!form.grab().save(path))
            return 1;
        std::printf("%s\n", qPrintable(path));
    }

    // The folder as a library folder, and a player of the shown demo searched.
    TLibraryPanel& library = *LibraryPanel(form);
    if (!library.Library())
        return 1;
    library.Library()->AddFolder(folder.absolutePath().toStdString());
    QSignalSpy indexed(&library, &TLibraryPanel::IndexingFinished);
    if (!library.StartIndexing() || !indexed.wait(120000))
        return 1;
    PageControl1(form)->setCurrentIndex(TDetailsPages::GeneralPage);
    library.SearchField->setText(samples ? QStringLiteral("map:de_dust2") : QStringLiteral("player:karaul0v"));
    library.SearchLibrary(library.SearchField->text());
    QTest::qWait(200);
    const QString path = out.filePath(QStringLiteral("window-library.png"));
    if (!form.grab().save(path))
        return 1;
    std::printf("%s\n", qPrintable(path));
    form.close();
    return 0;
}
