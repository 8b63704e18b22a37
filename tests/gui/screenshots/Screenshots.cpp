// orvalin-screenshots: draws the README's pictures of the window. Writes the
// bundled sample demos into the sample folder (a temporary one by default),
// opens it, selects a demo and saves the window on the General, Players,
// Messages and Match tabs. The settings live in a temporary home.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" orvalin-screenshots docs/screenshots [sample folder]

#include "GuiTestSupport.h"

#include "gui/DetailsPages.h"
#include "gui/ShellTreeView.h"
#include "sample/SampleDemos.h"

#include <QApplication>
#include <QDir>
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
    QAbstractItemModel* messages = form.PageControl1->lwGmsgList->model();
    for (int row = 0; row < messages->rowCount(); ++row)
        if (messages->index(row, 0).data().toString() == QLatin1String("DeathMsg")) {
            form.PageControl1->lwGmsgList->scrollTo(messages->index(row, 0), QAbstractItemView::PositionAtTop);
            return;
        }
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
    const QDir folder(argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.Path());
    QDir().mkpath(folder.path());
    for (const sample::TSampleDemo& sample : sample::BuildSampleDemos())
        if (!sample.Demo.WriteFile(folder.filePath(QString::fromStdString(sample.FileName)).toStdString()))
            return 1;
    TMainForm form(home.Options({folder.filePath("cstrike-de_dust2.dem")}));
    form.resize(980, 700);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form) || !WaitForScan(form))
        return 1;
    SelectRowNamed(form, QStringLiteral("cstrike-de_dust2.dem"));
    if (!WaitForReading(form))
        return 1;
    form.PageControl1->lwSlots->setCurrentItem(form.PageControl1->lwSlots->topLevelItem(1));

    const struct { int page; const char* file; } shots[] = {
        {TDetailsPages::GeneralPage, "window-general.png"},
        {TDetailsPages::PlayersPage, "window-players.png"},
        {TDetailsPages::MessagesPage, "window-messages.png"},
        {TDetailsPages::MatchPage, "window-match.png"},
    };
    for (const auto& shot : shots) {
        form.PageControl1->setCurrentIndex(shot.page);
        QTest::qWait(100);
        if (shot.page == TDetailsPages::MessagesPage)
            ShowFirstKill(form);
        QTest::qWait(100);
        const QString path = out.filePath(QString::fromLatin1(shot.file));
        if (!form.grab().save(path))
            return 1;
        std::printf("%s\n", qPrintable(path));
    }
    form.close();
    return 0;
}
