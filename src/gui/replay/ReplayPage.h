#pragma once
// The "Replay" tab: every round of the recording on a 2D map. The players as
// dots in their team's colour with their names, the dead as crosses, the
// recording player ringed, kills as lines that flash; a time slider with the
// rounds' starts and the kills marked, play and pause (Space), the speed,
// a frame back and forward (, .), a round chooser and the heat of the kills
// and deaths. While the demo is read, the replay grows as far as read.

#include "app/match/Match.h"
#include "app/replay/Replay.h"
#include "app/replay/ReplayClock.h"
#include "app/replay/ReplayRounds.h"

#include <QElapsedTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace orvalin {

class TReplayMaps;
class TReplayCanvas;
class TReplaySlider;

// What the page shows, asked for whenever it shows it anew.
struct TReplaySource {
    const TReplay* Replay = nullptr; // none: no demo shown
    const TMatch* Match = nullptr;
    bool KeepsPositions = true; // the reading decodes every message, as the replay needs
    bool Reading = false;       // the reading goes on: the replay grows
    std::string EarlyEnd;       // the reading's early end (or the recording's), or empty
    // Where the maps' overviews are looked for: the options' game, the home
    // holding the Steam libraries.
    std::string GamePath;
    std::filesystem::path Home;
};

class TReplayPage : public QWidget {
    Q_OBJECT
public:
    explicit TReplayPage(QWidget* parent = nullptr);
    ~TReplayPage() override;

    // Where the page finds what to show; its replay and match stay while the
    // page shows them (until the next Restart).
    std::function<TReplaySource()> Source;
    // The source's replay grew or its reading ended: shown a moment later.
    void SourceChanged();
    // A new reading (or none): the time, round, zoom and map start afresh.
    void Restart();
    // Shows the source now.
    void ShowSource();

    // Plays from a few seconds before a kill (an index into the match's
    // Kills) or a round's start (into its Rounds).
    void OpenAtKill(size_t kill);
    void OpenAtRound(size_t round);

    QComboBox* cbRound = nullptr;
    QCheckBox* cbHeat = nullptr;
    QLabel* lMap = nullptr; // the map played at the time shown
    TReplayCanvas* Canvas = nullptr;
    QLabel* lEmpty = nullptr;          // why there is nothing to replay
    QPushButton* bReadFully = nullptr; // "Read this demo with all messages decoded"
    QLabel* lNote = nullptr;           // under the map: the early end, the map's image
    QToolButton* bBack = nullptr;
    QToolButton* bPlay = nullptr;
    QToolButton* bForward = nullptr;
    TReplaySlider* tbTime = nullptr;
    QLabel* lTime = nullptr;
    QComboBox* cbSpeed = nullptr;

    const TReplayClock& Clock() const { return Playback; }

signals:
    // The reading kept no positions: the user asks for a reading of every message.
    void ReadFullyClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* MakeEmptyNote();
    QWidget* MakeControls();
    void ShowEmpty(const QString& text, bool offerFullReading);
    void ShowRounds();
    void ChooseRound(int index);
    void ApplySpan();
    void ShowMarks();
    void ShowHeat();
    void ShowTime();
    void ShowPlayButton();
    void ShowBackdrop();
    void OpenAt(double moment, size_t round);
    void TogglePlay();
    void Step(int steps);
    void Tick();
    void StartOrStopTicking();

    TReplaySource Shown;
    TReplayClock Playback;
    std::vector<TReplayRoundChoice> Choices;
    size_t Chosen = 0; // index into Choices
    std::unique_ptr<TReplayMaps> Maps;
    QStackedWidget* Stack = nullptr;
    QTimer* Refresh = nullptr; // changes during a reading, shown together
    QTimer* Ticker = nullptr;  // playing
    QElapsedTimer SinceTick;
    bool Dirty = true; // changed while hidden
};

} // namespace orvalin
