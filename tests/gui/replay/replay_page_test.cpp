// The "Replay" tab over a replay filled by hand: the slider's span, the dots
// where the players are at the time sought, Space and the frame keys, the
// words for a recording without positions, and a double-click in "Match"
// opening the replay a few seconds before the kill or round.
#include "gui/DetailsPages.h"
#include "gui/MatchPage.h"
#include "gui/replay/ReplayBackdrop.h"
#include "gui/replay/ReplayCanvas.h"
#include "gui/replay/ReplayPage.h"
#include "gui/replay/ReplaySlider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace orvalin;

namespace {

// These team numbers index Replay.Teams in the fixture, where 1 is "TERRORIST" and 2 is "CT".
constexpr uint8_t kT = 1, kCT = 2;

// Every sample is marked seen; only the alive flag varies between callers.
TReplaySample Sample(float time, int16_t x, int16_t y, uint8_t team, bool alive = true) {
    TReplaySample sample;
    sample.Time = time;
    sample.X = x;
    sample.Y = y;
    sample.Team = team;
    sample.Flags = static_cast<uint8_t>(TReplaySample::kSeen | (alive ? TReplaySample::kAlive : 0));
    return sample;
}

// Two rounds from 10 s to 70 s: the recorder (a terrorist) walks east from
// the middle; a CT stands north-east of him and dies at 40 s.
struct TFixture {
    TReplay Replay;
    TMatch Match;
    TFixture() {
        // Entry 0 stays empty so team numbers 1 and 2 reach the named teams.
        Replay.Teams = {"", "TERRORIST", "CT"};
        Replay.Tracks.resize(2);
        // Slot 0 is the recorder and moves from x 0 at 10 s to x 600 at 70 s; the tests find it by
        // that slot.
        Replay.Tracks[0] = {
            0, true, {Sample(10, 0, 0, kT), Sample(70, 600, 0, kT)}, {{10, "walker"}}};
        // Slot 1 never moves from (800, 400), and its second sample at 40 s is not alive, so from
        // then on it is drawn dead where it stood.
        Replay.Tracks[1] = {1,
                            false,
                            {Sample(10, 800, 400, kCT), Sample(40, 800, 400, kCT, false)},
                            {{10, "guard"}}};
        TReplayKill kill;
        kill.Time = 40;
        kill.Killer = 1;
        kill.Victim = 2;
        kill.KillerAt = {300, 0, 0, true};
        kill.VictimAt = {800, 400, 0, true};
        Replay.Kills = {kill};
        Replay.FirstTime = 10;
        Replay.LastTime = 70;
        Match.HasRounds = true;
        Match.Rounds.resize(2);
        Match.Rounds[0] = {1, 11, 45, false, true, false, TTeamSide::Terrorists, TRoundEnd::Unknown,
                           0, 1};
        // Round 2 has an end of 0, which shows as an open range in its combo box text below.
        Match.Rounds[1] = {2, 50, 0, false, false, false, TTeamSide::None, TRoundEnd::Unknown,
                           1, 0};
        TMatchKill matchKill;
        matchKill.Time = 40;
        // Round 1 is the round the combo box must show after the double-click on this kill.
        matchKill.Round = 1;
        matchKill.Killer = 1;
        matchKill.Victim = 2;
        matchKill.KillerName = "walker";
        matchKill.VictimName = "guard";
        Match.Kills = {matchKill};
    }
    // The reading flag is passed through unchanged; the first test sets it to true.
    TReplaySource Source(bool reading = false) const {
        TReplaySource source;
        source.Replay = &Replay;
        source.Match = &Match;
        source.Reading = reading;
        return source;
    }
};

// Where the canvas draws a world point now.
QPointF CanvasPoint(TReplayCanvas& canvas, double x, double y) {
    // World point to backdrop pixel, then through the canvas transform for its current size and
    // zoom, so the result follows both zooming and resizing.
    return canvas.MapToCanvas(canvas.size()).map(canvas.Backdrop()->MapPixel(x, y));
}

// Returns nullptr when no dot was drawn for the slot, which the callers check before use.
const TReplayCanvas::TDrawnDot* DotOf(const std::vector<TReplayCanvas::TDrawnDot>& dots,
                                      uint8_t slot) {
    for (const auto& dot : dots)
        if (dot.Slot == slot)
            return &dot;
    return nullptr;
}

bool Near(QPointF a, QPointF b) {
    // A tolerance of 0.01 pixel absorbs floating-point rounding in the transforms.
    return QLineF(a, b).length() < 0.01;
}

} // namespace

class ReplayPageTest : public QObject {
    Q_OBJECT
private slots:
    void theSliderSpansTheReplayAndSeekingMovesTheDots() {
        TFixture fixture;
        bool reading = true;
        TReplayPage page;
        // The page calls Source each time it needs data; the lambda captures by reference, so
        // later changes to the fixture or to reading are seen.
        page.Source = [&] { return fixture.Source(reading); };
        page.resize(800, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The slider works in milliseconds: the replay's 10 s to 70 s become 10000 to 70000.
        QCOMPARE(page.tbTime->minimum(), 10000);
        QCOMPARE(page.tbTime->maximum(), 70000);
        // Two rounds plus one entry before them, so round 2 sits at index 2.
        QCOMPARE(page.cbRound->count(), 3);
        QCOMPARE(page.cbRound->itemText(2), QString::fromUtf8("Round 2 (0:50\u2013)"));
        // The round starts and the kill are marked.
        QCOMPARE(page.tbTime->Marks().size(), size_t(3));

        page.tbTime->setValue(40500);
        // 40500 ms on the slider seeks the clock to 40.5 s.
        QCOMPARE(page.Clock().Time(), 40.5);
        // Shown in whole seconds against the last time, 70 s as 1:10.
        QCOMPARE(page.lTime->text(), QStringLiteral("0:40 / 1:10"));
        const auto dots = page.Canvas->DrawnDots();
        QCOMPARE(dots.size(), size_t(2));
        const auto* walker = DotOf(dots, 0);
        const auto* guard = DotOf(dots, 1);
        QVERIFY(walker && guard);
        QVERIFY(walker->Recorder);
        // Linear between samples: 600 * (40.5 - 10) / (70 - 10) = 305.
        QVERIFY(Near(walker->At, CanvasPoint(*page.Canvas, 305, 0)));
        // The guard's last sample at 40 s is dead, and he stays at its position.
        QVERIFY(!guard->Alive);
        QVERIFY(Near(guard->At, CanvasPoint(*page.Canvas, 800, 400)));
        // North-east of him is up and to the right on the map.
        QVERIFY(guard->At.x() > walker->At.x());
        // World y grows north but canvas y grows down, so the guard's larger world y gives a
        // smaller canvas y.
        QVERIFY(guard->At.y() < walker->At.y());

        // Zoomed at a point, that point stays under the cursor; a double-click shows the whole map.
        const QPointF before = CanvasPoint(*page.Canvas, 800, 400);
        // An angle delta of 240 is two standard wheel steps of 120, sent with the cursor at the
        // guard's position.
        QWheelEvent wheel(before, page.Canvas->mapToGlobal(before), QPoint(), QPoint(0, 240),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(page.Canvas, &wheel);
        QVERIFY(page.Canvas->Zoom() > 1.5);
        // After zooming, the guard's world point is still within 0.01 pixel of where the cursor
        // was.
        QVERIFY(Near(CanvasPoint(*page.Canvas, 800, 400), before));
        QTest::mouseDClick(page.Canvas, Qt::LeftButton);
        QCOMPARE(page.Canvas->Zoom(), 1.0);

        // The reading goes on: the slider reaches as far as read.
        fixture.Replay.Tracks[0].Samples.push_back(Sample(90, 700, 0, kT));
        fixture.Replay.LastTime = 90;
        page.SourceChanged();
        QTRY_COMPARE(page.tbTime->maximum(), 90000);
        // Growing the span leaves the clock where it was.
        QCOMPARE(page.Clock().Time(), 40.5);
    }

    void theMapsOverviewIsBehindTheDotsAndItsAbsenceIsSaid() {
        TFixture fixture;
        fixture.Replay.Maps = {{0, "de_dust2", "cstrike"}};
        QTemporaryDir game;
        TReplayPage page;
        page.Source = [&] {
            TReplaySource source = fixture.Source();
            // The temporary game folder starts empty, so no overview exists at first and the note
            // names the file looked for.
            source.GamePath = game.path().toStdString();
            source.Home = game.filePath("home").toStdString();
            return source;
        };
        page.resize(800, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY2(page.lNote->text().startsWith("No overview for de_dust2: looked for "),
                 qPrintable(page.lNote->text()));
        QVERIFY(page.lNote->text().contains(
            QDir(game.path()).filePath("cstrike/overviews/de_dust2.txt")));

        // Rotated, zoom 1, origin 0: the world point (800, 400) is the pixel
        // (800/8 + 512, (3072 - 400)/8) of the 1024x768 image.
        QVERIFY(QDir(game.path()).mkpath("cstrike/overviews"));
        QFile description(game.filePath("cstrike/overviews/de_dust2.txt"));
        QVERIFY(description.open(QIODevice::WriteOnly));
        // Zoom 1, origin 0 and rotated, the values the coordinates in the comment above assume,
        // with the image path relative to the game folder.
        description.write("global\n{\n ZOOM 1\n ORIGIN 0 0 0\n ROTATED 1\n}\nlayer\n{\n IMAGE "
                          "\"overviews/de_dust2.bmp\"\n}\n");
        description.close();
        QImage image(1024, 768, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(game.filePath("cstrike/overviews/de_dust2.bmp")));
        // Restart makes the page look for the overview again now that both files exist.
        page.Restart();
        QVERIFY(page.lNote->isHidden());
        page.tbTime->setValue(30000);
        const auto dots = page.Canvas->DrawnDots();
        const auto* guard = DotOf(dots, 1);
        QVERIFY(guard);
        QVERIFY(
            Near(guard->At, page.Canvas->MapToCanvas(page.Canvas->size()).map(QPointF(612, 334))));
    }

    void spaceTogglesPlayingAndTheFrameKeysStep() {
        TFixture fixture;
        TReplayPage page;
        page.Source = [&] { return fixture.Source(); };
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // At 8x the clock passes 11 s soon after starting from 10 s, keeping the wait below short.
        page.cbSpeed->setCurrentIndex(page.cbSpeed->findText(QString::fromUtf8("8\u00d7")));
        // Setting the index from code does not emit activated, which Qt sends only for a user's
        // choice, so the test emits it.
        emit page.cbSpeed->activated(page.cbSpeed->currentIndex());
        QTest::keyClick(page.Canvas, Qt::Key_Space);
        QVERIFY(page.Clock().Playing());
        QTRY_VERIFY(page.Clock().Time() > 11);
        QTest::keyClick(page.Canvas, Qt::Key_Space);
        QVERIFY(!page.Clock().Playing());
        const double paused = page.Clock().Time();
        // Period steps forward by kStep and comma back by kStep, so one step forward and two back
        // land at paused - kStep.
        QTest::keyClick(page.Canvas, Qt::Key_Period);
        QCOMPARE(page.Clock().Time(), paused + TReplayClock::kStep);
        QTest::keyClick(page.Canvas, Qt::Key_Comma);
        QTest::keyClick(page.Canvas, Qt::Key_Comma);
        QCOMPARE(page.Clock().Time(), paused - TReplayClock::kStep);
        // The slider follows the clock, at the value ValueOf gives for that time.
        QCOMPARE(page.tbTime->value(), TReplaySlider::ValueOf(paused - TReplayClock::kStep));
        // A check box keeps its Space.
        page.cbHeat->setFocus();
        QTest::keyClick(page.cbHeat, Qt::Key_Space);
        // Space checked the box and did not start playback.
        QVERIFY(page.cbHeat->isChecked());
        QVERIFY(!page.Clock().Playing());
    }

    void aReplayWithoutPositionsSaysWhy_data() {
        QTest::addColumn<bool>("keepsPositions");
        QTest::addColumn<bool>("recorderOnly");
        QTest::addColumn<QString>("said");
        QTest::newRow("full reading, no positions")
            << true << false << "This recording holds no player positions.";
        QTest::newRow("plain reading") << false << false << "\"Decode all messages\" is off";
        // An empty expected text means the canvas is shown instead of an explanation.
        QTest::newRow("the recorder alone") << true << true << "";
    }
    void aReplayWithoutPositionsSaysWhy() {
        QFETCH(bool, keepsPositions);
        QFETCH(bool, recorderOnly);
        QFETCH(QString, said);
        TReplay replay;
        if (recorderOnly) {
            // A single sample of the recorder at 1 s, enough for one dot.
            replay.Tracks.push_back({0, true, {Sample(1, 10, 10, 0)}, {}});
            replay.FirstTime = replay.LastTime = 1;
        }
        TReplayPage page;
        page.Source = [&] {
            TReplaySource source;
            source.Replay = &replay;
            source.KeepsPositions = keepsPositions;
            // Every row carries an early end, and the note shows it whether or not there are
            // positions.
            source.EarlyEnd = "Reading ended early at offset 9: cut";
            return source;
        };
        QSignalSpy readFully(&page, &TReplayPage::ReadFullyClicked);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.lNote->text(), QStringLiteral("Reading ended early at offset 9: cut"));
        // The canvas is visible only when there is something to draw.
        QCOMPARE(page.Canvas->isVisible(), said.isEmpty());
        if (said.isEmpty()) {
            const auto dots = page.Canvas->DrawnDots();
            QCOMPARE(dots.size(), size_t(1));
            QVERIFY(dots[0].Recorder);
            return;
        }
        QVERIFY2(page.lEmpty->text().contains(said), qPrintable(page.lEmpty->text()));
        // Only a plain reading offers to read again fully; a full reading without positions has
        // nothing more to give.
        QCOMPARE(page.bReadFully->isVisible(), !keepsPositions);
        if (!keepsPositions) {
            QTest::mouseClick(page.bReadFully, Qt::LeftButton);
            // One click emits ReadFullyClicked exactly once.
            QCOMPARE(readFully.count(), 1);
        }
    }

    void aDoubleClickInTheMatchOpensTheReplayBeforeIt() {
        TFixture fixture;
        TDetailsPages pages;
        pages.Match->SetMatch(&fixture.Match);
        pages.Replay->Source = [&] { return fixture.Source(); };
        pages.resize(900, 600);
        pages.show();
        pages.setCurrentIndex(TDetailsPages::MatchPage);
        QVERIFY(QTest::qWaitForWindowExposed(&pages));

        QTableWidget* kills = pages.Match->lwKills;
        const QPoint kill = kills->visualItemRect(kills->item(0, 2)).center();
        // A double-click comes after a click.
        QTest::mouseClick(kills->viewport(), Qt::LeftButton, {}, kill);
        QTest::mouseDClick(kills->viewport(), Qt::LeftButton, {}, kill);
        QCOMPARE(pages.currentIndex(), int(TDetailsPages::ReplayPage));
        QVERIFY(pages.Replay->Clock().Playing());
        // The kill is at 40 s and the replay opens three seconds before it, within half a second.
        QVERIFY(qAbs(pages.Replay->Clock().Time() - 37) < 0.5);
        // Index 1 is round 1, since index 0 comes before the rounds.
        QCOMPARE(pages.Replay->cbRound->currentIndex(), 1); // the kill's round

        // The first round starts a second after the recording: the replay opens at its start.
        pages.setCurrentIndex(TDetailsPages::MatchPage);
        QTableWidget* rounds = pages.Match->lwRounds;
        const QPoint round = rounds->visualItemRect(rounds->item(0, 0)).center();
        QTest::mouseClick(rounds->viewport(), Qt::LeftButton, {}, round);
        QTest::mouseDClick(rounds->viewport(), Qt::LeftButton, {}, round);
        QCOMPARE(pages.currentIndex(), int(TDetailsPages::ReplayPage));
        // A few seconds before round 1's start of 11 s would fall before the replay's first time
        // of 10 s, so the clock starts at 10.
        QVERIFY(qAbs(pages.Replay->Clock().Time() - 10) < 0.5);
    }
};

QTEST_MAIN(ReplayPageTest)
#include "replay_page_test.moc"
