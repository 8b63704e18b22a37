// The "Replay" tab bound to the reading shown: its replay and match as far as
// read, a new start at each reading, and a reading of every message on demand
// when the preferences read demos without.

#include "gui/MainForm.h"

#include "gui/DetailsPages.h"
#include "gui/QtText.h"
#include "gui/replay/ReplayPage.h"

namespace orvalin {

void TMainForm::BindReplay() {
    TReplayPage& page = *PageControl1->Replay;
    page.Source = [this] { return ReplaySource(); };
    connect(&page, &TReplayPage::ReadFullyClicked, this, &TMainForm::ReadFullyForReplay);
}

TReplaySource TMainForm::ReplaySource() const {
    TReplaySource source;
    const THLDemoFile* file = Presenter.DemoFile();
    if (!file)
        return source;
    const TDemoReading& reading = Presenter.Reading();
    const TReadingFacts& facts = reading.Facts();
    source.Replay = &reading.Replay();
    source.Match = &facts.Match;
    source.KeepsPositions = reading.Decoding == TDecodingMode::Full && reading.KeepReplay;
    source.Reading = !facts.Completed && file->Thread && !file->Thread->Finished();
    source.GamePath = Settings.GamePath;
    source.Home = Options.Environment.Home;
    if (!facts.FailureText.empty())
        source.EarlyEnd = EarlyEndText(facts.FailureOffset, facts.FailureText);
    else if (facts.Interrupted && facts.Completed)
        source.EarlyEnd =
            "No directory: the game did not finish this recording, which is replayed as far as "
            "it was written.";
    return source;
}

void TMainForm::ReplayViewChanged(const TViewChangeNote& note) {
    // The facts are new when the match is emptied before the first frame: a new reading.
    if (note.View == TDetailsView::Match && note.Change == TViewChange::Reset &&
        Presenter.FrameEventCount() == 0)
        PageControl1->Replay->Restart();
    else if (note.View == TDetailsView::Match || note.View == TDetailsView::Progress)
        PageControl1->Replay->SourceChanged();
}

void TMainForm::ReadFullyForReplay() {
    // Once, for the demo shown: the preference stays as the options have it.
    Presenter.Decoding = TDecodingMode::Full;
    try {
        if (Presenter.ReadAgain() && Presenter.DemoFile()->FileName == ReadingPath)
            ReadingStamp = ReadDemoFileStamp(ReadingPath);
    } catch (const std::exception& failure) {
        ShowMessage(ToQString(failure.what()));
    }
    ApplyReadingPreferences();
}

} // namespace orvalin
