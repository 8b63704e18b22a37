// orvalin-window-search LIBRARY QUERY...: the window's search field over the
// library file LIBRARY (linked into a temporary home): for each QUERY, what
// the field runs when Enter is pressed (the search and the demo list filled
// with the results), 11 times. Prints one line per query:
//   query=... demos=... median_ms=... max_ms=...
// Run with an offscreen or virtual display (QT_QPA_PLATFORM=offscreen).
#include "gui/DemoListView.h"
#include "gui/LibraryPanel.h"
#include "gui/MainForm.h"
#include "library/LibraryPath.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

using namespace orvalin;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: orvalin-window-search LIBRARY QUERY...\n");
        return 2;
    }
    QTemporaryDir home;
    TMainFormOptions options;
    options.Environment = TUserEnvironment::ForHome(home.path().toStdString(), "/usr/bin/orvalin");
    options.Environment.DesktopAssociation = false;
    options.Environment.RunDesktopTools = false;
    options.QuietMessages = true;
    const std::filesystem::path library = DefaultLibraryPath(options.Environment);
    std::filesystem::create_directories(library.parent_path());
    std::filesystem::create_symlink(std::filesystem::absolute(argv[1]), library);
    TMainForm form(std::move(options));
    form.show();
    QApplication::processEvents();

    constexpr int kRuns = 11;
    for (int q = 2; q < argc; ++q) {
        const QString query = QString::fromLocal8Bit(argv[q]);
        std::vector<double> times;
        for (int run = 0; run < kRuns; ++run) {
            form.findChild<TLibraryPanel*>("LibraryPanel")->SearchField->setText(query);
            QElapsedTimer timer;
            timer.start();
            form.findChild<TLibraryPanel*>("LibraryPanel")->SearchLibrary(query);
            QApplication::processEvents(); // the list painted
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            form.findChild<TLibraryPanel*>("LibraryPanel")->ReturnToFolder();
            QApplication::processEvents();
        }
        std::sort(times.begin(), times.end());
        form.findChild<TLibraryPanel*>("LibraryPanel")->SearchLibrary(query);
        std::printf("query=%s demos=%d median_ms=%.2f max_ms=%.2f\n", argv[q], form.findChild<TDemoListView*>("ListView1")->rowCount(),
                    times[kRuns / 2], times.back());
    }
    return 0;
}
