/*
 * Implements the shared window-test helpers. TTempHome builds a user environment rooted in a
 * temporary directory, and TDemoFolder writes raw files and built demos into a temporary directory
 * of its own. The part lookups find window children by object name through Part, which aborts the
 * run when a name is absent. WaitForScan and WaitForReading check a condition while pumping the
 * event loop, so results handed over from worker threads reach the window during the wait.
 * SelectRowNamed and ColumnTexts drive and read the demo list row by row.
 */
#include "GuiTestSupport.h"

#include "gui/DemoListView.h"
#include "gui/DetailsPages.h"
#include "gui/LibraryPanel.h"
#include "gui/SearchThread.h"
#include "gui/ShellTreeView.h"
#include "sample/SampleDemos.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace orvalin::guitest {

// Environment is built from Dir.path(), so Dir must stay declared before Environment in TTempHome.
TTempHome::TTempHome()
    : Environment(TUserEnvironment::ForHome(Dir.path().toStdString(), "/usr/bin/orvalin"))
{
    // Both desktop flags are off, so the window under test does neither in the temporary home.
    Environment.DesktopAssociation = false;
    Environment.RunDesktopTools = false;
}

TMainFormOptions TTempHome::Options(QStringList arguments) const
{
    TMainFormOptions options;
    options.Arguments = std::move(arguments);
    options.Environment = Environment;
    options.QuietMessages = true;
    return options;
}

// resize extends the new empty file to size bytes without writing them. A failed open or resize
// aborts the whole run through qFatal instead of returning an error.
void TDemoFolder::WriteBytes(const QString& name, int64_t size) const
{
    QFile file(FilePath(name));
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        qFatal("cannot write %s", qPrintable(FilePath(name)));
}

void TDemoFolder::WriteDemo(const QString& name, const demobuilder::TDemoBuilder& demo) const
{
    if (!demo.WriteFile(FilePath(name).toStdString()))
        qFatal("cannot write %s", qPrintable(FilePath(name)));
}

// Each demo BuildSampleDemos returns is written under its own FileName, and the names come back in
// that order.
QStringList TDemoFolder::WriteSamples() const
{
    QStringList names;
    for (const sample::TSampleDemo& sample : sample::BuildSampleDemos()) {
        const QString name = QString::fromStdString(sample.FileName);
        WriteDemo(name, sample.Demo);
        names.append(name);
    }
    return names;
}

// With the default frames=3, the segment gets "+attack" at times 0, 0.1 and 0.2, all within its
// 12.5 track time, and LastInSegment is called after the last frame.
demobuilder::TDemoBuilder SmallDemo(const std::string& gameDir, int frames)
{
    demobuilder::TDemoBuilder demo;
    demo.GameDir = gameDir;
    demo.MapName = "crossfire";
    auto& playback = demo.AddSegment("Playback");
    playback.TrackTime = 12.5f;
    for (int i = 0; i < frames; ++i)
        playback.At(0.1f * static_cast<float>(i)).ClientCommand("+attack");
    playback.LastInSegment();
    return demo;
}

namespace {

// Runs the event loop as the program does (QTest::qWait sleeps between its
// rounds, which would slow every hand-over down to the sleep's pace).
template <typename Done> bool WaitUntil(Done done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer tick;
    // The 5 ms timer wakes WaitForMoreEvents at least that often, so the deadline and done() are
    // rechecked even when no other event arrives.
    tick.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace

bool WaitForScan(TMainForm& form, int timeoutMs)
{
    // A window with no search thread counts as finished, so the wait returns true at once.
    return WaitUntil([&] { return !form.SearchThread() || form.SearchThread()->Finished(); }, timeoutMs);
}

bool WaitForReading(TMainForm& form, int timeoutMs)
{
    // The end of a reading settles the HLTV value.
    return WaitUntil([&] {
        const THLDemoFile* file = form.ForTests().Presenter.DemoFile();
        // Reading counts as done only once its thread has finished and the view's HLTV text is
        // non-empty.
        return file && file->Thread && file->Thread->Finished() && !form.ForTests().View.Server.Hltv.empty();
    }, timeoutMs);
}

TShellTreeView* ShellTreeView1(const TMainForm& form) { return Part<TShellTreeView>(form, "ShellTreeView1"); }
TDemoListView* ListView1(const TMainForm& form) { return Part<TDemoListView>(form, "ListView1"); }
TDetailsPages* PageControl1(const TMainForm& form) { return Part<TDetailsPages>(form, "PageControl1"); }
TLibraryPanel* LibraryPanel(const TMainForm& form) { return Part<TLibraryPanel>(form, "LibraryPanel"); }
QAction* Action(const TMainForm& form, const char* name) { return Part<QAction>(form, name); }

QLabel* StatusPanel(const TMainForm& form, int index)
{
    // index is zero-based while the names are one-based: index 0 looks up "StatusPanel1".
    const QByteArray name = "StatusPanel" + QByteArray::number(index + 1);
    return Part<QLabel>(form, name.constData());
}

int SelectRowNamed(TMainForm& form, const QString& name)
{
    const QStringList names = ColumnTexts(form, 0);
    const int row = static_cast<int>(names.indexOf(name));
    // Only the first row with exactly this caption is chosen. Setting the current cell and
    // selecting the row stands in for a click.
    if (row >= 0) {
        ListView1(form)->setCurrentCell(row, 0);
        ListView1(form)->selectRow(row);
    }
    return row;
}

QStringList ColumnTexts(const TMainForm& form, int column)
{
    QStringList texts;
    for (int row = 0; row < ListView1(form)->rowCount(); ++row)
        texts.append(ListView1(form)->item(row, column) ? ListView1(form)->item(row, column)->text() : QString());
    return texts;
}

} // namespace orvalin::guitest
