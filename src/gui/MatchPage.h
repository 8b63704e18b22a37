#pragma once
// The "Match" tab: the team scores, the scoreboard as the game shows it (a
// block per team in its colour, sortable within the blocks by each column),
// the rounds of a Counter-Strike match and the kills of the selected round
// (every kill when no round is selected, or for a game without rounds).
// Shows a TMatch; changes that come fast while a demo is read are shown
// together, a moment later. A double-click on a round or a kill asks for its
// replay.

#include "app/match/Match.h"

#include <QWidget>

class QLabel;
class QSplitter;
class QTableWidget;
class QTimer;

namespace orvalin {

class TMatchPage : public QWidget {
    Q_OBJECT
public:
    explicit TMatchPage(QWidget* parent = nullptr);

    // The match to show (it outlives the page).
    void SetMatch(const TMatch* match);
    // The match changed: shown anew after a short wait.
    void MatchChanged();
    // Shows the match now.
    void ShowMatch();

    QLabel* lTeams = nullptr;
    QTableWidget* lwScoreboard =
        nullptr; // "Name", "SteamID", "Team", "Frags", "Deaths", "Kills", "Killed", "Headshots"
    QTableWidget* lwRounds = nullptr; // "#", "Start", "End", "Winner", "How", "Kills"
    QTableWidget* lwKills = nullptr;  // "Time", "Round", "Killer", "Victim", "Weapon", "Headshot"

signals:
    // A row double-clicked: the round (an index into the match's Rounds) or
    // the kill (into its Kills) to replay.
    void RoundChosen(size_t round);
    void KillChosen(size_t kill);

private:
    void ShowTeams();
    void ShowScoreboard();
    void ShowRounds();
    void ShowKills();
    void PlaceRounds();
    void ScoreboardHeaderClicked(int column);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    const TMatch* Match = nullptr;
    QSplitter* Lower = nullptr; // the rounds beside the kills
    int RoundsWidth = 0;        // what the rounds' columns need
    size_t FirstKillShown = 0;  // the kill of the kills' first row
    bool RoundsWidthChosen = false;
    QTimer* Refresh = nullptr;
    int SortColumn = -1; // none clicked: the game's order, most frags first
    Qt::SortOrder SortOrder = Qt::DescendingOrder;
};

} // namespace orvalin
