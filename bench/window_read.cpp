// orvalin-window-read [--full] FILE SMALL: the window reads FILE as a user
// would have it read (its row selected in the demo list, the whole demo read),
// while a click on a tab is posted every 200 ms; then the user selects SMALL.
// Prints one line:
//   seconds=... clicks=... click_median_ms=... click_max_ms=... peak_rss_kb=...
//   rss_after_small_kb=...
// A click is answered when the tab it hit is shown: the time from posting it
// is how long the window took to respond. The folder the window lists is a
// temporary one holding links to FILE and SMALL. Run with an offscreen or
// virtual display (QT_QPA_PLATFORM=offscreen, xvfb-run).
#include "gui/DemoListView.h"
#include "gui/DetailsPages.h"
#include "gui/MainForm.h"
#include "platform/MemoryUse.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <vector>

using namespace orvalin;

namespace {

// The window's demo list, found by its name as the tests find it.
TDemoListView* ListOf(const TMainForm& form) { return form.findChild<TDemoListView*>("ListView1"); }

bool SelectRowNamed(TMainForm& form, const QString& name) {
    for (int row = 0; row < ListOf(form)->rowCount(); ++row)
        if (ListOf(form)->item(row, 0) && ListOf(form)->item(row, 0)->text() == name) {
            ListOf(form)->setCurrentCell(row, 0);
            ListOf(form)->selectRow(row);
            return true;
        }
    return false;
}

// Runs the event loop, as the program does, until done() holds.
template <typename Done> void RunUntil(Done done) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    check.start(20);
    loop.exec();
}

bool ReadingEnded(TMainForm& form) {
    const THLDemoFile* file = form.ForTests().Presenter.DemoFile();
    return file && file->Thread && file->Thread->Finished() && !form.ForTests().View.Server.Hltv.empty();
}

// Posts a click on the next tab every 200 ms while the previous one has been
// answered, and keeps how long each took.
class TClicker {
public:
    explicit TClicker(QTabBar& bar) : Bar(bar) {
        QObject::connect(&Bar, &QTabBar::currentChanged, [this](int) {
            if (Waiting) {
                Answers.push_back(static_cast<double>(Posted.nsecsElapsed()) / 1e6);
                Waiting = false;
            }
        });
        QObject::connect(&Tick, &QTimer::timeout, [this] { Click(); });
        Tick.start(200);
    }
    std::vector<double> Answers;

private:
    void Click() {
        if (Waiting)
            return;
        const int next = (Bar.currentIndex() + 1) % Bar.count();
        const QPointF at = Bar.tabRect(next).center();
        const QPointF global = Bar.mapToGlobal(at);
        Waiting = true;
        Posted.start();
        QCoreApplication::postEvent(&Bar, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                          Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(&Bar, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                          Qt::NoButton, Qt::NoModifier));
    }
    QTabBar& Bar;
    QTimer Tick;
    QElapsedTimer Posted;
    bool Waiting = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool full = argc > 1 && std::strcmp(argv[1], "--full") == 0;
    if (argc != 3 + (full ? 1 : 0)) {
        std::fprintf(stderr, "usage: %s [--full] FILE SMALL\n", argv[0]);
        return 2;
    }
    const std::filesystem::path file = std::filesystem::absolute(argv[full ? 2 : 1]);
    const std::filesystem::path small = std::filesystem::absolute(argv[full ? 3 : 2]);

    QTemporaryDir home;
    QTemporaryDir folder;
    const std::filesystem::path listed = folder.path().toStdString();
    std::filesystem::create_symlink(file, listed / "large.dem");
    std::filesystem::create_symlink(small, listed / "small.dem");

    TMainFormOptions options;
    options.Environment = TUserEnvironment::ForHome(home.path().toStdString(), "/usr/bin/orvalin");
    options.Environment.DesktopAssociation = false;
    options.Environment.RunDesktopTools = false;
    options.QuietMessages = true;
    options.Arguments = {QString::fromStdString((listed / "small.dem").string())};
    TMainForm form(std::move(options));
    form.show();
    form.ForTests().Presenter.NotCompleteDemoRead = false;
    form.ForTests().Presenter.Decoding = full ? TDecodingMode::Full : TDecodingMode::Plain;
    RunUntil([&] { return ListOf(form)->rowCount() >= 2; });

    TClicker clicker(*form.findChild<TDetailsPages*>("PageControl1")->tabBar());
    QElapsedTimer reading;
    reading.start();
    if (!SelectRowNamed(form, "large.dem"))
        return 1;
    RunUntil([&] { return ReadingEnded(form); });
    const double seconds = static_cast<double>(reading.nsecsElapsed()) / 1e9;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    if (!SelectRowNamed(form, "small.dem"))
        return 1;
    RunUntil([&] { return ReadingEnded(form) && form.ForTests().Presenter.DemoFile()->FileName.find("small") != std::string::npos; });
    const int64_t afterSmall = ResidentMemoryBytes();

    std::vector<double> answers = clicker.Answers;
    std::sort(answers.begin(), answers.end());
    const double median = answers.empty() ? 0 : answers[answers.size() / 2];
    const double slowest = answers.empty() ? 0 : answers.back();
    std::printf("seconds=%.3f clicks=%zu click_median_ms=%.1f click_max_ms=%.1f peak_rss_kb=%ld "
                "rss_after_small_kb=%lld failure=%s\n",
                seconds, answers.size(), median, slowest, usage.ru_maxrss,
                static_cast<long long>(afterSmall / 1024), form.ForTests().Presenter.DemoFile()->FailureText.c_str());
    return 0;
}
