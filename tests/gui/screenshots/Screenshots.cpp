// orvalin-screenshots: draws the README's pictures of the window. Writes the
// bundled sample demos into a temporary folder, opens it, selects a demo and
// saves the window on the General, Players and Messages tabs.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" orvalin-screenshots docs/screenshots

#include "GuiTestSupport.h"

#include "gui/DetailsPages.h"
#include "gui/ShellTreeView.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>

using namespace orvalin;
using namespace orvalin::guitest;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvalin"));
    QIcon icon(QStringLiteral(":/orvalin/orvalin-32.png"));
    QApplication::setWindowIcon(icon);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QDir().mkpath(out.path());

    TTempHome home;
    TDemoFolder folder;
    folder.WriteSamples();
    TMainForm form(home.Options({folder.FilePath("cstrike-de_dust2.dem")}));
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
    };
    for (const auto& shot : shots) {
        form.PageControl1->setCurrentIndex(shot.page);
        QTest::qWait(200);
        const QString path = out.filePath(QString::fromLatin1(shot.file));
        if (!form.grab().save(path))
            return 1;
        std::printf("%s\n", qPrintable(path));
    }
    form.close();
    return 0;
}
