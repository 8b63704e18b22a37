// orvalin: the window. Start-up: the application, its title, the main window,
// then the event loop until the window closes.

#include "gui/MainForm.h"
#include "gui/WindowCommandLine.h"

#include "app/settings/Settings.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    // Answered before Qt looks for a display.
    if (const auto answered = orvalin::AnswerWindowCommandLine(argc, argv))
        return *answered;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvalin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvalin"));
    QApplication::setApplicationVersion(QString::fromLatin1(orvalin::OrvalinVersionText));
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/orvalin/orvalin-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    orvalin::TMainFormOptions options;
    options.Arguments = QApplication::arguments().mid(1);
    orvalin::TMainForm window(std::move(options));
    window.show();
    return app.exec();
}
