// The options dialog run from the Tools menu and the pop-up menu, the about
// box and the IRC channel of the Help menu.

#include "gui/MainForm.h"

#include "platform/desktop/Association.h"
#include "gui/AboutForm.h"
#include "gui/OptionsForm.h"
#include "gui/QtText.h"
#include "gui/ShellTreeView.h"

#include <QDesktopServices>
#include <QUrl>

namespace orvalin {

void TMainForm::Options1Click()
{
    // Made anew from the settings at every opening; nothing is stored before OK.
    TOptionsForm form(this);
    bool associated = false;
    try {
        associated = IsDemoFileTypeRegistered(*Store, Options.Environment);
    } catch (const std::exception& failure) {
        ShowMessage(ToQString(failure.what()));
    }
    form.Fill(Settings, associated);
    if (RunDialog(form) != QDialog::Accepted)
        return;

    form.StoreInto(Settings);
    try {
        if (Settings.AssocWithFiles) {
            if (!IsDemoFileTypeRegistered(*Store, Options.Environment))
                RegisterDemoFileType(*Store, Options.Environment);
        } else {
            UnregisterDemoFileType(*Store, Options.Environment);
        }
    } catch (const std::exception& failure) {
        // The rest is not stored now; what changed reaches the store at the next save.
        ShowMessage(ToQString(failure.what()));
        return;
    }
    const bool partial = Settings.NotCompleteDemoRead;
    const bool full = Settings.FullDecoding;
    form.StorePreferences(Settings);
    ApplyReadingPreferences();
    // The demo on screen was read with the old preferences: show it as they say now.
    if (Settings.NotCompleteDemoRead != partial || Settings.FullDecoding != full) {
        try {
            if (Presenter.ReadAgain() && Presenter.DemoFile()->FileName == ReadingPath)
                ReadingStamp = ReadDemoFileStamp(ReadingPath);
        } catch (const std::exception& failure) {
            ShowMessage(ToQString(failure.what()));
        }
    }
    Settings.LastDirectory = PathFromQString(ShellTreeView1->SelectedFolder());
    try {
        SaveSettings(Settings, *Store);
    } catch (const std::exception& failure) {
        ShowMessage(ToQString(failure.what()));
    }
}

void TMainForm::Options2Click()
{
    Options1Click();
}

void TMainForm::About1Click()
{
    TAboutForm about(Settings, this);
    about.OpenUrl = [this](const QUrl& address) { OpenUrl(address); };
    RunDialog(about);
}

void TMainForm::JoinvantorQuakeNet1Click()
{
    OpenUrl(QUrl(QString::fromLatin1(VantorChannelAddress)));
}

void TMainForm::ApplyReadingPreferences()
{
    // Taken by the next demo read.
    Presenter.NotCompleteDemoRead = Settings.NotCompleteDemoRead;
    Presenter.Decoding = Settings.FullDecoding ? TDecodingMode::Full : TDecodingMode::Plain;
}

int TMainForm::RunDialog(QDialog& dialog)
{
    if (Options.RunDialog)
        return Options.RunDialog(dialog);
    return dialog.exec();
}

void TMainForm::OpenUrl(const QUrl& address)
{
    // As the desktop's "open": the outcome is not checked.
    if (Options.OpenUrl)
        Options.OpenUrl(address);
    else
        QDesktopServices::openUrl(address);
}

} // namespace orvalin
