#include "gui/MatchPage.h"

#include "app/FormatDemoTime.h"
#include "app/MatchText.h"
#include "gui/QtText.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace orvalin {
namespace {

constexpr int kRefreshMilliseconds = 200;

QTableWidget* Table(const QStringList& columns, QWidget* parent) {
    auto* table = new QTableWidget(0, static_cast<int>(columns.size()), parent);
    table->setHorizontalHeaderLabels(columns);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(std::max(18, table->fontMetrics().height() + 4));
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QTableWidgetItem* TextItem(const QString& text) {
    return new QTableWidgetItem(text);
}

// A number that sorts as a number.
QTableWidgetItem* NumberItem(int value) {
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, value);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Every column as wide as its widest text (header included), so nothing is
// cut; the last one takes the rest of the width. Returns the width the table
// needs to show every column whole, a vertical scroll bar included.
int FitColumns(QTableWidget* table) {
    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(false);
    table->resizeColumnsToContents();
    const int needed = header->length() + 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
    header->setStretchLastSection(true);
    return needed;
}

// A count the game may not have announced yet: empty, sorted below every number.
QTableWidgetItem* OptionalNumberItem(const std::optional<int>& value) {
    return value ? NumberItem(*value) : TextItem(QString());
}

} // namespace

TMatchPage::TMatchPage(QWidget* parent) : QWidget(parent) {
    lTeams = new QLabel(this);
    lTeams->setTextFormat(Qt::PlainText);
    lTeams->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bigger = lTeams->font();
    bigger.setBold(true);
    lTeams->setFont(bigger);

    auto* split = new QSplitter(Qt::Vertical, this);
    lwScoreboard = Table({tr("Name"), tr("SteamID"), tr("Team"), tr("Frags"), tr("Deaths"),
                          tr("Kills"), tr("Killed"), tr("Headshots")},
                         split);
    lwScoreboard->setSortingEnabled(true);
    lwScoreboard->sortByColumn(3, Qt::DescendingOrder);
    lwScoreboard->horizontalHeaderItem(3)->setToolTip(tr("Frags as the game last announced them"));
    lwScoreboard->horizontalHeaderItem(4)->setToolTip(tr("Deaths as the game last announced them"));
    lwScoreboard->horizontalHeaderItem(5)->setToolTip(
        tr("Other players killed, counted in the demo"));
    lwScoreboard->horizontalHeaderItem(6)->setToolTip(tr("Times killed, counted in the demo"));
    lwScoreboard->horizontalHeaderItem(7)->setToolTip(
        tr("Kills by a headshot, counted in the demo"));

    auto* lower = new QSplitter(Qt::Horizontal, split);
    lwRounds =
        Table({tr("#"), tr("Start"), tr("End"), tr("Winner"), tr("How"), tr("Kills")}, lower);
    lwKills = Table(
        {tr("Time"), tr("Round"), tr("Killer"), tr("Victim"), tr("Weapon"), tr("Headshot")}, lower);
    lower->addWidget(lwRounds);
    lower->addWidget(lwKills);
    lower->setChildrenCollapsible(false);
    Lower = lower;
    // Once the user moved the splitter, the rounds keep the width given them.
    connect(lower, &QSplitter::splitterMoved, this, [this] { RoundsWidthChosen = true; });
    split->addWidget(lwScoreboard);
    split->addWidget(lower);
    split->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lTeams);
    layout->addWidget(split, 1);

    Refresh = new QTimer(this);
    Refresh->setSingleShot(true);
    Refresh->setInterval(kRefreshMilliseconds);
    connect(Refresh, &QTimer::timeout, this, &TMatchPage::ShowMatch);
    connect(lwRounds, &QTableWidget::itemSelectionChanged, this, &TMatchPage::ShowKills);
}

void TMatchPage::SetMatch(const TMatch* match) {
    Match = match;
    ShowMatch();
}

void TMatchPage::MatchChanged() {
    if (!Refresh->isActive())
        Refresh->start();
}

void TMatchPage::ShowMatch() {
    Refresh->stop();
    ShowTeams();
    ShowScoreboard();
    ShowRounds();
    ShowKills();
}

void TMatchPage::ShowTeams() {
    QStringList teams;
    if (Match)
        for (const TTeamScore& team : Match->Teams)
            teams.append(ToQString(team.Team) + QStringLiteral(" ") + QString::number(team.Score));
    lTeams->setText(teams.isEmpty() ? tr("No team scores") : teams.join(QStringLiteral("   ")));
}

void TMatchPage::ShowScoreboard() {
    // Filled unsorted, then sorted once by the column the user chose.
    lwScoreboard->setSortingEnabled(false);
    const int count = Match ? static_cast<int>(Match->Players.size()) : 0;
    lwScoreboard->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const TMatchPlayer& p = Match->Players[static_cast<size_t>(row)];
        lwScoreboard->setItem(row, 0, TextItem(ToQString(MatchPlayerName(p.Index, p.Name))));
        lwScoreboard->setItem(row, 1, TextItem(ToQString(p.SteamId)));
        lwScoreboard->setItem(row, 2, TextItem(ToQString(MatchTeamText(p))));
        lwScoreboard->setItem(row, 3, OptionalNumberItem(p.Frags));
        lwScoreboard->setItem(row, 4, OptionalNumberItem(p.Deaths));
        lwScoreboard->setItem(row, 5, NumberItem(p.Kills));
        lwScoreboard->setItem(row, 6, NumberItem(p.Killed));
        lwScoreboard->setItem(row, 7, NumberItem(p.Headshots));
    }
    lwScoreboard->setSortingEnabled(true);
    FitColumns(lwScoreboard);
}

void TMatchPage::ShowRounds() {
    const bool hasRounds = Match && Match->HasRounds;
    lwRounds->setVisible(hasRounds);
    lwKills->setColumnHidden(1, !hasRounds);
    const int selected = lwRounds->currentRow();
    const QSignalBlocker quiet(lwRounds);
    const int count = hasRounds ? static_cast<int>(Match->Rounds.size()) : 0;
    lwRounds->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const TMatchRound& round = Match->Rounds[static_cast<size_t>(row)];
        lwRounds->setItem(row, 0, NumberItem(round.Number));
        lwRounds->setItem(row, 1, TextItem(ToQString(RoundStartText(round))));
        lwRounds->setItem(row, 2, TextItem(ToQString(RoundEndTimeText(round))));
        lwRounds->setItem(row, 3, TextItem(ToQString(RoundWinnerText(round))));
        lwRounds->setItem(row, 4, TextItem(ToQString(RoundHowText(round))));
        lwRounds->setItem(row, 5, NumberItem(static_cast<int>(round.KillCount)));
    }
    if (selected >= count)
        lwRounds->clearSelection();
    RoundsWidth = FitColumns(lwRounds);
    PlaceRounds();
}

void TMatchPage::PlaceRounds() {
    // The rounds as wide as their columns (half the width at most), the kills the rest.
    const int total = Lower->width() - Lower->handleWidth();
    if (!lwRounds->isVisibleTo(this) || RoundsWidthChosen || total <= 0)
        return;
    const int rounds = std::min(RoundsWidth, total / 2);
    Lower->setSizes({rounds, total - rounds});
}

void TMatchPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceRounds();
}

void TMatchPage::ShowKills() {
    size_t first = 0;
    size_t count = Match ? Match->Kills.size() : 0;
    const QList<QTableWidgetItem*> chosen = lwRounds->selectedItems();
    if (Match && Match->HasRounds && !chosen.isEmpty()) {
        const size_t row = static_cast<size_t>(chosen.front()->row());
        if (row < Match->Rounds.size()) {
            first = Match->Rounds[row].FirstKill;
            count = Match->Rounds[row].KillCount;
        }
    }
    lwKills->setRowCount(static_cast<int>(count));
    for (int row = 0; row < static_cast<int>(count); ++row) {
        const TMatchKill& kill = Match->Kills[first + static_cast<size_t>(row)];
        lwKills->setItem(row, 0, TextItem(ToQString(FormatDemoTime(kill.Time))));
        lwKills->setItem(row, 1,
                         kill.Round == 0 ? TextItem(QString())
                                         : NumberItem(Match->Rounds[kill.Round - 1].Number));
        lwKills->setItem(row, 2,
                         TextItem(ToQString(MatchPlayerName(kill.Killer, kill.KillerName))));
        lwKills->setItem(row, 3,
                         TextItem(ToQString(MatchPlayerName(kill.Victim, kill.VictimName))));
        lwKills->setItem(row, 4, TextItem(ToQString(kill.Weapon)));
        lwKills->setItem(row, 5, TextItem(kill.Headshot ? tr("Yes") : QString()));
    }
    FitColumns(lwKills);
}

} // namespace orvalin
