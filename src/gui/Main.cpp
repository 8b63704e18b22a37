// orvalin: the window. Start-up: the application, its title, the main window,
// then the event loop until the window closes.

#include "gui/MainForm.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvalin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvalin"));
    QApplication::setApplicationVersion(QStringLiteral("0.6.0"));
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
