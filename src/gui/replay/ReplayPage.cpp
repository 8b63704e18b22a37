/*
 * Plays the positions of a replay on a canvas, with a round chooser, a heat switch, a time slider,
 * frame and play buttons and a speed choice. Its data comes from the Source callback and is read
 * by ShowSource. SourceChanged gathers changes through a single-shot timer, and while the page is
 * hidden it only marks the page Dirty for showEvent. Playback holds the time: each control changes
 * it and then calls ShowTime, which picks the backdrop for that time and moves the canvas, the
 * slider, the time label and the play button along. Ticker runs only while playing.
 */
#include "gui/replay/ReplayPage.h"

#include "app/replay/ReplayHeat.h"
#include "app/replay/ReplayMarks.h"
#include "gui/QtText.h"
#include "gui/replay/ReplayCanvas.h"
#include "gui/replay/ReplayColours.h"
#include "gui/replay/ReplayMaps.h"
#include "gui/replay/ReplaySlider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvalin {
namespace {

// Source changes arriving within this delay end in a single ShowSource.
constexpr int kRefreshMilliseconds = 250;
// A frame at 60 a second.
constexpr int kTickMilliseconds = 16;

// The icon comes from the parent's style, so parent must not be null.
QToolButton* Button(QStyle::StandardPixmap icon, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Maps owns the backdrops that the canvas points to.
TReplayPage::TReplayPage(QWidget* parent) : QWidget(parent), Maps(std::make_unique<TReplayMaps>()) {
    cbRound = new QComboBox(this);
    cbRound->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* round = new QLabel(tr("&Round:"), this);
    round->setBuddy(cbRound);
    cbHeat = new QCheckBox(tr("&Heat of kills and deaths"), this);
    cbHeat->setToolTip(
        tr("A spot in the team's colour where its players killed, with a cross where they died"));
    auto* top = new QHBoxLayout;
    top->addWidget(round);
    top->addWidget(cbRound);
    top->addSpacing(12);
    top->addWidget(cbHeat);
    top->addStretch(1);
    lMap = new QLabel(this);
    lMap->setTextFormat(Qt::PlainText);
    top->addWidget(lMap);

    Canvas = new TReplayCanvas(this);
    Stack = new QStackedWidget(this);
    // Index 0 of Stack is the canvas and index 1 the empty note; ShowEmpty, ShowSource, TogglePlay
    // and Step all rely on that order.
    Stack->addWidget(Canvas);
    Stack->addWidget(MakeEmptyNote());
    lNote = new QLabel(this);
    lNote->setWordWrap(true);
    lNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lNote->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Stack, 1);
    layout->addWidget(lNote);
    layout->addWidget(MakeControls());

    Refresh = new QTimer(this);
    // Single shot: SourceChanged starts it only when it is not already running, so the first
    // change of a burst sets the time of the refresh.
    Refresh->setSingleShot(true);
    Refresh->setInterval(kRefreshMilliseconds);
    connect(Refresh, &QTimer::timeout, this, &TReplayPage::ShowSource);
    Ticker = new QTimer(this);
    // A precise timer keeps the ticks close to their interval; Tick still measures the real gap.
    Ticker->setTimerType(Qt::PreciseTimer);
    Ticker->setInterval(kTickMilliseconds);
    connect(Ticker, &QTimer::timeout, this, &TReplayPage::Tick);

    // activated fires only on the user's choice, not on setCurrentIndex, so ShowRounds and OpenAt
    // can set the index without choosing a round again.
    connect(cbRound, &QComboBox::activated, this, &TReplayPage::ChooseRound);
    // Checking the box computes the points for the chosen round; unchecking keeps the old points,
    // which are then just not painted.
    connect(cbHeat, &QCheckBox::toggled, this, [this](bool shown) {
        Canvas->ShowHeat(shown);
        ShowHeat();
    });
    ShowEmpty(tr("Select a demo to replay its rounds."), false);
}

TReplayPage::~TReplayPage() = default;

QWidget* TReplayPage::MakeEmptyNote() {
    auto* note = new QWidget(this);
    lEmpty = new QLabel(note);
    lEmpty->setWordWrap(true);
    lEmpty->setAlignment(Qt::AlignCenter);
    bReadFully = new QPushButton(tr("Read this demo with all messages decoded"), note);
    connect(bReadFully, &QPushButton::clicked, this, &TReplayPage::ReadFullyClicked);
    auto* layout = new QVBoxLayout(note);
    layout->addStretch(1);
    layout->addWidget(lEmpty);
    layout->addWidget(bReadFully, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return note;
}

QWidget* TReplayPage::MakeControls() {
    auto* controls = new QWidget(this);
    bBack = Button(QStyle::SP_MediaSeekBackward, tr("One frame back (,)"), controls);
    bPlay = Button(QStyle::SP_MediaPlay, tr("Play (Space)"), controls);
    bForward = Button(QStyle::SP_MediaSeekForward, tr("One frame forward (.)"), controls);
    tbTime = new TReplaySlider(controls);
    lTime = new QLabel(controls);
    lTime->setTextFormat(Qt::PlainText);
    cbSpeed = new QComboBox(controls);
    for (float speed : TReplayClock::kSpeeds)
        cbSpeed->addItem(QString::number(speed) + QStringLiteral("\u00d7"), speed);
    cbSpeed->setCurrentIndex(cbSpeed->findData(1.0f));
    cbSpeed->setToolTip(tr("Playback speed"));
    auto* layout = new QHBoxLayout(controls);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bBack);
    layout->addWidget(bPlay);
    layout->addWidget(bForward);
    layout->addWidget(tbTime, 1);
    layout->addWidget(lTime);
    layout->addWidget(cbSpeed);

    connect(bPlay, &QToolButton::clicked, this, &TReplayPage::TogglePlay);
    connect(bBack, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(bForward, &QToolButton::clicked, this, [this] { Step(1); });
    // Only the user's moves reach this: ShowTime and ApplySpan set the slider under a
    // QSignalBlocker, so their updates do not seek back.
    connect(tbTime, &QSlider::valueChanged, this, [this](int value) {
        Playback.Seek(TReplaySlider::TimeOf(value));
        ShowTime();
    });
    connect(cbSpeed, &QComboBox::activated, this,
            [this](int index) { Playback.SetSpeed(cbSpeed->itemData(index).toFloat()); });
    return controls;
}

// While the page is hidden nothing is read, only remembered, and showEvent does the reading.
void TReplayPage::SourceChanged() {
    if (!isVisible()) {
        Dirty = true;
        return;
    }
    if (!Refresh->isActive())
        Refresh->start();
}

// Starts over for a new source: a fresh clock at the chosen speed, no round choices, no backdrop
// and no cached maps or heat.
void TReplayPage::Restart() {
    Playback = TReplayClock();
    Playback.SetSpeed(cbSpeed->currentData().toFloat());
    Choices.clear();
    Chosen = 0;
    // The canvas lets go of its backdrop before Maps destroys the objects that pointer could refer
    // to.
    Canvas->SetBackdrop(nullptr);
    Maps->Clear();
    Canvas->Heat().SetPoints({});
    Canvas->ResetView();
    StartOrStopTicking();
    if (isVisible())
        ShowSource();
    else
        Dirty = true;
}

// Switches to the note, pauses playback, stops the ticker and disables every control; the replay
// already given to the canvas stays as it was.
void TReplayPage::ShowEmpty(const QString& text, bool offerFullReading) {
    Stack->setCurrentIndex(1);
    lEmpty->setText(text);
    bReadFully->setVisible(offerFullReading);
    Playback.Pause();
    StartOrStopTicking();
    for (QWidget* control : {static_cast<QWidget*>(cbRound), static_cast<QWidget*>(cbHeat),
                             static_cast<QWidget*>(bBack), static_cast<QWidget*>(bPlay),
                             static_cast<QWidget*>(bForward), static_cast<QWidget*>(tbTime),
                             static_cast<QWidget*>(cbSpeed)})
        control->setEnabled(false);
    lTime->clear();
    lMap->clear();
}

void TReplayPage::ShowSource() {
    Refresh->stop();
    Dirty = false;
    // Without a Source callback the page sees an empty source and shows the empty note.
    Shown = Source ? Source() : TReplaySource{};
    // The early-end note is shown now; ShowBackdrop later adds the backdrop's note under it.
    const QString earlyEnd = ToQString(Shown.EarlyEnd);
    lNote->setText(earlyEnd);
    lNote->setVisible(!earlyEnd.isEmpty());
    if (!Shown.Replay)
        return ShowEmpty(tr("Select a demo to replay its rounds."), false);
    Canvas->SetReplay(Shown.Replay);
    // SetGame drops the backdrops only when the game path or the home has changed.
    Maps->SetGame(Shown.GamePath, Shown.Home);
    // Three different empty notes; only the first offers to read the demo again in full.
    if (!Shown.Replay->HasPositions()) {
        if (!Shown.KeepsPositions)
            return ShowEmpty(
                tr("Where the players were is kept only when a demo is read with all its messages "
                   "decoded, and this one was read without (\"Decode all messages\" is off in "
                   "the options)."),
                true);
        if (Shown.Reading)
            return ShowEmpty(tr("Reading... no player positions so far."), false);
        return ShowEmpty(tr("This recording holds no player positions."), false);
    }
    Stack->setCurrentIndex(0);
    for (QWidget* control : {static_cast<QWidget*>(cbRound), static_cast<QWidget*>(cbHeat),
                             static_cast<QWidget*>(bBack), static_cast<QWidget*>(bPlay),
                             static_cast<QWidget*>(bForward), static_cast<QWidget*>(tbTime),
                             static_cast<QWidget*>(cbSpeed)})
        control->setEnabled(true);
    // ShowRounds must come first: it rebuilds Choices and keeps Chosen in range, and the calls
    // after it index Choices[Chosen].
    ShowRounds();
    ApplySpan();
    ShowMarks();
    ShowHeat();
    ShowTime();
}

void TReplayPage::ShowRounds() {
    // Used when the source has no match, so round choices still come from the replay's first and
    // last times.
    static const TMatch kNoMatch;
    Choices = ReplayRoundChoices(Shown.Match ? *Shown.Match : kNoMatch, Shown.Replay->FirstTime,
                                 Shown.Replay->LastTime);
    // The chosen round is kept across refreshes while it still exists, and otherwise the first
    // choice is taken.
    if (Chosen >= Choices.size())
        Chosen = 0;
    const QSignalBlocker quiet(cbRound);
    // The combo is filled again only when a text differs, so refreshes that bring the same rounds
    // leave its items untouched.
    bool same = cbRound->count() == static_cast<int>(Choices.size());
    for (int i = 0; same && i < cbRound->count(); ++i)
        same = cbRound->itemText(i) == QString::fromStdString(Choices[static_cast<size_t>(i)].Text);
    if (!same) {
        cbRound->clear();
        for (const TReplayRoundChoice& choice : Choices)
            cbRound->addItem(QString::fromStdString(choice.Text));
    }
    cbRound->setCurrentIndex(static_cast<int>(Chosen));
}

void TReplayPage::ChooseRound(int index) {
    // Guards against an out-of-range index before Chosen is changed; a new round then plays from
    // its start.
    if (index < 0 || static_cast<size_t>(index) >= Choices.size())
        return;
    Chosen = static_cast<size_t>(index);
    ApplySpan();
    Playback.Seek(Choices[Chosen].Span.From);
    ShowMarks();
    ShowHeat();
    ShowTime();
}

void TReplayPage::ApplySpan() {
    // Needs Chosen to be within Choices.
    const TReplaySpan span = Choices[Chosen].Span;
    Playback.SetSpan(span.From, span.To);
    // The last round, or the whole recording, grows while it is read.
    Playback.Growing = Shown.Reading && span.To >= Shown.Replay->LastTime;
    const QSignalBlocker quiet(tbTime);
    // The slider works in its own units, converted from seconds by ValueOf.
    tbTime->setRange(TReplaySlider::ValueOf(span.From), TReplaySlider::ValueOf(span.To));
}

void TReplayPage::ShowMarks() {
    static const TMatch kNoMatch;
    std::vector<TReplaySlider::TMark> marks;
    for (const TReplayMark& mark :
         ReplayMarks(*Shown.Replay, Shown.Match ? *Shown.Match : kNoMatch, Choices[Chosen].Span))
        marks.push_back({TReplaySlider::ValueOf(mark.Time),
                         mark.Kind == TReplayMark::TKind::RoundStart,
                         ReplayDotColour(*Shown.Replay, mark.Team)});
    tbTime->SetMarks(std::move(marks));
}

void TReplayPage::ShowHeat() {
    // Heat is computed only while the box is checked, for the chosen round's span.
    if (cbHeat->isChecked() && Shown.Replay)
        Canvas->Heat().SetPoints(ReplayHeatPoints(*Shown.Replay, Choices[Chosen].Span));
}

void TReplayPage::ShowBackdrop() {
    // Runs at every ShowTime, so the backdrop changes as the time crosses into another map, and
    // Maps->At fits a grid backdrop to the positions read so far.
    const TReplayBackdrop* backdrop = &Maps->At(*Shown.Replay, Playback.Time());
    const TReplayMap* map = Shown.Replay->MapAt(static_cast<float>(Playback.Time()));
    const QString mapName = map ? ToQString(map->Name) : QString();
    if (lMap->text() != mapName)
        lMap->setText(mapName);
    Canvas->SetBackdrop(backdrop);
    const QString earlyEnd = ToQString(Shown.EarlyEnd);
    const QString note = backdrop->Note();
    // Example: both notes present give "early end" and then the backdrop's note on a second line;
    // with one of them empty, only the other is shown.
    const QString text = earlyEnd.isEmpty() ? note
                         : note.isEmpty()   ? earlyEnd
                                            : earlyEnd + QLatin1Char('\n') + note;
    // Set only on a change, because this runs at every tick.
    if (lNote->text() != text)
        lNote->setText(text);
    lNote->setVisible(!text.isEmpty());
}

void TReplayPage::ShowTime() {
    // Nothing is drawn before a source with positions has filled Choices.
    if (!Shown.Replay || Choices.empty())
        return;
    ShowBackdrop();
    Canvas->SetTime(Playback.Time());
    {
        // Blocked so that moving the slider to the time does not seek again.
        const QSignalBlocker quiet(tbTime);
        tbTime->setValue(TReplaySlider::ValueOf(Playback.Time()));
    }
    // Shows the current time over the end of the chosen span.
    lTime->setText(QString::fromStdString(ReplayTimeText(Playback.Time()) + " / " +
                                          ReplayTimeText(Choices[Chosen].Span.To)));
    ShowPlayButton();
}

void TReplayPage::ShowPlayButton() {
    const bool playing = Playback.Playing();
    bPlay->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    bPlay->setToolTip(playing ? tr("Pause (Space)") : tr("Play (Space)"));
}

void TReplayPage::OpenAt(double moment, size_t round) {
    if (!Shown.Replay || !Shown.Replay->HasPositions())
        return;
    // A match moment becomes a replay time through ReplayOpenTime. The given round is kept only if
    // its span holds that time; otherwise, and whenever it is 0, ReplayRoundAt looks the round up.
    const double time = ReplayOpenTime(moment, Shown.Replay->FirstTime);
    size_t chosen = round < Choices.size() && Choices[round].Span.Contains(time) ? round : 0;
    if (chosen == 0)
        chosen = ReplayRoundAt(Choices, time);
    Chosen = chosen;
    {
        const QSignalBlocker quiet(cbRound);
        cbRound->setCurrentIndex(static_cast<int>(Chosen));
    }
    ApplySpan();
    ShowMarks();
    ShowHeat();
    // Seeks after ApplySpan so that the time falls within the new span, then plays from there.
    Playback.Seek(time);
    Playback.Play();
    StartOrStopTicking();
    ShowTime();
}

void TReplayPage::OpenAtKill(size_t kill) {
    // Reads the source first so that Shown and Choices are current before the kill is looked up.
    ShowSource();
    if (Shown.Match && kill < Shown.Match->Kills.size())
        OpenAt(Shown.Match->Kills[kill].Time, Shown.Match->Kills[kill].Round);
}

void TReplayPage::OpenAtRound(size_t round) {
    ShowSource();
    // The match's round index is passed on as round + 1, one above the match's own index.
    if (Shown.Match && round < Shown.Match->Rounds.size())
        OpenAt(Shown.Match->Rounds[round].Start, round + 1);
}

void TReplayPage::TogglePlay() {
    // Play and step do nothing while the empty note is shown.
    if (Stack->currentIndex() != 0)
        return;
    Playback.TogglePlay();
    StartOrStopTicking();
    ShowTime();
}

void TReplayPage::Step(int steps) {
    if (Stack->currentIndex() != 0)
        return;
    Playback.Step(steps);
    StartOrStopTicking();
    ShowTime();
}

void TReplayPage::StartOrStopTicking() {
    // SinceTick restarts only when the ticker starts, so the first tick measures from that moment.
    // The ticker stops as soon as Playback is no longer playing.
    if (Playback.Playing() && !Ticker->isActive()) {
        SinceTick.start();
        Ticker->start();
    } else if (!Playback.Playing()) {
        Ticker->stop();
    }
}

void TReplayPage::Tick() {
    // The real time elapsed, not the interval: a tick that comes after 40 ms moves playback by
    // 0.04 seconds of real time, so late ticks do not slow the replay.
    const double seconds = static_cast<double>(SinceTick.nsecsElapsed()) / 1e9;
    SinceTick.start();
    Playback.Advance(seconds);
    StartOrStopTicking();
    ShowTime();
}

void TReplayPage::keyPressEvent(QKeyEvent* event) {
    // Keys the focused control left unused: a check box or a button keeps its Space.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Space:
            return TogglePlay();
        case Qt::Key_Comma:
            return Step(-1);
        case Qt::Key_Period:
            return Step(1);
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void TReplayPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A source that changed while the page was hidden is read on showing. Focus goes to the
    // canvas, whose unused keys then reach keyPressEvent.
    if (Dirty)
        ShowSource();
    Canvas->setFocus();
}

void TReplayPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Nothing of the source is touched: the window may be going with its reading.
    Playback.Pause();
    StartOrStopTicking();
    ShowPlayButton();
}

} // namespace orvalin
