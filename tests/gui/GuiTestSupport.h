#pragma once
// What the window's tests share: a temporary home for the settings store, a
// folder of demos, and waits for the scan and the reading that keep the event
// loop (and so the hand-overs) running.

#include "gui/MainForm.h"

#include "demobuilder/DemoBuilder.h"

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QLabel;

namespace orvalin {
class TDemoListView;
class TDetailsPages;
class TLibraryPanel;
class TShellTreeView;
} // namespace orvalin

namespace orvalin::guitest {

// A home folder of its own, so that no test reads or writes the user's settings.
struct TTempHome {
    TTempHome();
    QTemporaryDir Dir;
    TUserEnvironment Environment;
    TMainFormOptions Options(QStringList arguments = {}) const;
};

// A folder for demos; files are written by name.
struct TDemoFolder {
    QTemporaryDir Dir;
    QString Path() const { return Dir.path(); }
    QString FilePath(const QString& name) const { return Dir.filePath(name); }
    void WriteBytes(const QString& name, int64_t size) const;
    void WriteDemo(const QString& name, const demobuilder::TDemoBuilder& demo) const;
    // The bundled sample demos; returns their file names.
    QStringList WriteSamples() const;
};

// A part of the window by its object name, which is the name of the member that holds it.
template <typename T> T* Part(const TMainForm& form, const char* name)
{
    T* part = form.findChild<T*>(QLatin1String(name));
    if (!part)
        qFatal("The window has no part named %s", name);
    return part;
}
TShellTreeView* ShellTreeView1(const TMainForm& form);
TDemoListView* ListView1(const TMainForm& form);
TDetailsPages* PageControl1(const TMainForm& form);
TLibraryPanel* LibraryPanel(const TMainForm& form);
// A menu item ("Play1").
QAction* Action(const TMainForm& form, const char* name);
// One of the three panels of the status bar, from the left.
QLabel* StatusPanel(const TMainForm& form, int index);

// A small valid demo: a header for the game directory and a few frames.
demobuilder::TDemoBuilder SmallDemo(const std::string& gameDir = "valve", int frames = 3);

// Waits until the scan of the listed folder has ended (true) or times out.
bool WaitForScan(TMainForm& form, int timeoutMs = 10000);
// Waits until the reading of the selected demo has ended and been shown.
bool WaitForReading(TMainForm& form, int timeoutMs = 20000);
// Selects the row whose name is name; -1 when there is none.
int SelectRowNamed(TMainForm& form, const QString& name);
// The captions (or one column's texts) of the demo list, top to bottom.
QStringList ColumnTexts(const TMainForm& form, int column);

} // namespace orvalin::guitest
