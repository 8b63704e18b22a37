// Playing the selected demo in the game: the five modes of the pop-up menu,
// the playback speed items and the movie frame rate.

#include "gui/MainForm.h"

#include "app/folder/DemoGameDir.h"
#include "app/launch/LaunchHelp.h"
#include "app/launch/LaunchPlan.h"
#include "app/settings/SettingsGameSearch.h"
#include "gui/DemoListView.h"
#include "gui/QtText.h"
#include "gui/SearchThread.h"
#include "gui/ShellTreeView.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>

namespace orvalin {

void TMainForm::Play1Click()
{
    PlayDemo(ModeCommand(TPlaybackMode::Play, PlaybackSpeed(), Settings.MovieFPS));
}

void TMainForm::imedemo1Click()
{
    PlayDemo(ModeCommand(TPlaybackMode::Timedemo, PlaybackSpeed(), Settings.MovieFPS));
}

void TMainForm::Viewdemo1Click()
{
    PlayDemo(ModeCommand(TPlaybackMode::Viewdemo, PlaybackSpeed(), Settings.MovieFPS));
}

void TMainForm::Benchmark1Click()
{
    PlayDemo(ModeCommand(TPlaybackMode::Benchmark, PlaybackSpeed(), Settings.MovieFPS));
}

void TMainForm::startmovie1Click()
{
    PlayDemo(ModeCommand(TPlaybackMode::Startmovie, PlaybackSpeed(), Settings.MovieFPS));
}

int TMainForm::PlaybackSpeed() const
{
    TSpeedItem checked = TSpeedItem::Normal;
    if (Custom1->isChecked())
        checked = TSpeedItem::Custom;
    else if (N101->isChecked())
        checked = TSpeedItem::Slow;
    else if (N201->isChecked())
        checked = TSpeedItem::Fast;
    return orvalin::PlaybackSpeed(checked, Settings.DemoSpeed);
}

void TMainForm::PlayDemo(const std::string& modeCommand)
{
    // A second launch from the nested wait would start a second game.
    if (Launching || Closed)
        return;
    StopDemoReading();
    const int row = ListView1->SelectedRow();
    if (row < 0)
        return;
    const TLaunchRow selected{ListView1->RowPath(row), ListView1->CellBytes(row, TDemoListView::GameColumn)};
    std::vector<std::string> searched;
#ifndef _WIN32
    // No game chosen yet: the Steam installation that plays the demo's modification.
    if (Settings.GamePath.empty()) {
        const std::string game = selected.Game.empty() ? ReadDemoGameDir(selected.FullPath) : selected.Game;
        Settings.GamePath = FindSteamHalfLife(Options.Environment.Home, game);
        for (const auto& folder : SteamLibraryFolders(Options.Environment.Home))
            searched.push_back(folder.string());
        if (searched.empty())
            searched.push_back((Options.Environment.Home / ".steam" / "steam").string());
    }
#endif
    const TLaunchPlan plan = PlanLaunch(Settings, selected, modeCommand);
    if (!plan.Error.empty()) {
        const std::string help = plan.Error == ErrorGameMissing ? "\n" + GameMissingHelp(Settings.GamePath, searched) : "";
        ShowMessage(ToQString(plan.Error + help));
        return;
    }
    // Told to stop, not awaited: its last hand-over runs while we wait for the game.
    if (Search)
        Search->Terminate();
    const std::string copyError = CopyDemoIntoGame(plan);
    if (!copyError.empty()) {
        ShowMessage(ToQString(copyError + "\n" + CopyFailureHelp(plan)));
        return;
    }

    hide();
    Launching = true;
    // Hand-overs, timers and repaints go on while the game runs.
    const bool started = RunGame(plan, [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    Launching = false;
    if (!started)
        ShowMessage(QString::fromLatin1(ErrorStartFailed));

    if (Settings.CloseOnPlay) {
        close();
        // A hidden window that closes does not end the program by itself.
        if (QGuiApplication::quitOnLastWindowClosed())
            QCoreApplication::quit();
        return;
    }
    // Closed meanwhile (the session ended while the game ran): stay closed.
    if (Closed)
        return;
    ShellTreeView1->SetStartFolder(ShellTreeView1->SelectedFolder());
    show();
}

void TMainForm::N101Click()
{
    CheckSpeedItem(N101);
}

void TMainForm::Normal1Click()
{
    CheckSpeedItem(Normal1);
}

void TMainForm::N201Click()
{
    CheckSpeedItem(N201);
}

void TMainForm::Custom1Click()
{
    // A cancelled box gives back its first text, which stores the same speed again.
    QString text = QString::number(Settings.DemoSpeed);
    const QString initial = text;
    if (!InputQuery(tr("Custom demospeed"), tr("Please enter your desired demospeed."), text))
        text = initial;
    const std::optional<int32_t> entered = ParseWholeNumber(FromQString(text));
    if (entered)
        Settings.DemoSpeed = *entered;
    else
        ShowMessage(tr("Not a valid number."));
    CheckSpeedItem(SpeedItemAfterCustom(entered) == TSpeedItem::Custom ? Custom1 : Normal1);
}

void TMainForm::SetFPS1Click()
{
    QString text = QString::number(Settings.MovieFPS);
    const QString initial = text;
    if (!InputQuery(tr("Custom fps"), tr("Please enter your desired recording framerate."), text))
        text = initial;
    if (const std::optional<int32_t> entered = ParseWholeNumber(FromQString(text)))
        Settings.MovieFPS = *entered;
    else
        ShowMessage(tr("Not a valid number."));
}

bool TMainForm::InputQuery(const QString& title, const QString& prompt, QString& text)
{
    if (Options.InputQuery)
        return Options.InputQuery(title, prompt, text);
    bool accepted = false;
    const QString entered = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, text, &accepted);
    if (accepted)
        text = entered;
    return accepted;
}

} // namespace orvalin
