/*
 * Fills the match tab from a TMatch: a bold label of team scores, a scoreboard in team blocks, and
 * the rounds and kills side by side below. SetMatch draws at once, while MatchChanged only starts
 * an idle single-shot timer, so a burst of changes ends in one ShowMatch 200 ms after its first
 * call. ShowMatch redraws the four parts in order, with ShowRounds before ShowKills because the
 * kills listed depend on the round row still selected. FirstKillShown turns a kills row back into
 * an index into the match's Kills for the double-click signal. The scoreboard is sorted here,
 * block by block, rather than by the table itself.
 */
#include "gui/MatchPage.h"

#include "app/details/FormatDemoTime.h"
#include "platform/text/AsciiText.h"
#include "app/match/MatchText.h"
#include "app/match/Scoreboard.h"
#include "gui/GameTextColours.h"
#include "gui/QtText.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace orvalin {
namespace {

// A burst of MatchChanged calls is drawn once, this long after the first of them.
constexpr int kRefreshMilliseconds = 200;

// Rows have a fixed height of the font's height plus 4, at least 18 pixels: a 13-pixel font gives
// 18, a 16-pixel font 20.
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
    // Stretching is off while measuring, or the last column's width and so header->length() would
    // follow the viewport instead of the contents.
    header->setStretchLastSection(false);
    table->resizeColumnsToContents();
    // The columns' widths, the frame on both sides and a vertical scroll bar: columns of 300 in
    // all, a 1-pixel frame and a 17-pixel bar need 319.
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
    lTeams->setTextFormat(Qt::RichText);
    lTeams->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bigger = lTeams->font();
    bigger.setBold(true);
    lTeams->setFont(bigger);

    // The scoreboard above, the rounds and kills below; neither part can be collapsed to nothing,
    // as setChildrenCollapsible(false) follows.
    auto* split = new QSplitter(Qt::Vertical, this);
    lwScoreboard = Table({tr("Name"), tr("SteamID"), tr("Team"), tr("Frags"), tr("Deaths"),
                          tr("Kills"), tr("Killed"), tr("Headshots")},
                         split);
    // Sorted within each team's block, most frags first until a header is clicked.
    lwScoreboard->horizontalHeader()->setSortIndicatorShown(true);
    lwScoreboard->horizontalHeader()->setSectionsClickable(true);
    // Column 3 is Frags; the indicator starts at the descending SortOrder while SortColumn is
    // still -1.
    lwScoreboard->horizontalHeader()->setSortIndicator(3, SortOrder);
    connect(lwScoreboard->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TMatchPage::ScoreboardHeaderClicked);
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
    // Kept for PlaceRounds, which divides this splitter's width between the rounds and the kills.
    Lower = lower;
    // Once the user moved the splitter, the rounds keep the width given them.
    connect(lower, &QSplitter::splitterMoved, this, [this] { RoundsWidthChosen = true; });
    split->addWidget(lwScoreboard);
    split->addWidget(lower);
    split->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lTeams);
    layout->addWidget(split, 1);

    // Single-shot, and MatchChanged starts it only when idle, so the wait runs from the first
    // change of a burst.
    Refresh = new QTimer(this);
    Refresh->setSingleShot(true);
    Refresh->setInterval(kRefreshMilliseconds);
    connect(Refresh, &QTimer::timeout, this, &TMatchPage::ShowMatch);
    // A selected round narrows the kills to its own; ShowRounds blocks this signal while it
    // refills, and ShowMatch calls ShowKills itself.
    connect(lwRounds, &QTableWidget::itemSelectionChanged, this, &TMatchPage::ShowKills);
    connect(lwRounds, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // The row is checked against Rounds, so a row outside it (such as -1) emits nothing.
        if (Match && row >= 0 && static_cast<size_t>(row) < Match->Rounds.size())
            emit RoundChosen(static_cast<size_t>(row));
    });
    connect(lwKills, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // A kills row is an offset from FirstKillShown: row 2 with FirstKillShown 40 asks for kill
        // 42.
        const size_t kill = FirstKillShown + static_cast<size_t>(row);
        if (Match && row >= 0 && kill < Match->Kills.size())
            emit KillChosen(kill);
    });
    lwRounds->setToolTip(tr("Double-click a round to replay it"));
    lwKills->setToolTip(tr("Double-click a kill to replay it"));
}

// A null match is shown as an empty label text and empty tables by every Show method.
void TMatchPage::SetMatch(const TMatch* match) {
    Match = match;
    ShowMatch();
}

void TMatchPage::MatchChanged() {
    // An already running timer is left alone, so repeated calls within 200 ms don't push the
    // redraw further back.
    if (!Refresh->isActive())
        Refresh->start();
}

void TMatchPage::ShowMatch() {
    // Stopped first, so a pending timeout doesn't draw the same match a second time after a direct
    // call.
    Refresh->stop();
    ShowTeams();
    ShowScoreboard();
    ShowRounds();
    ShowKills();
}

void TMatchPage::ShowTeams() {
    QStringList teams;
    if (Match)
        for (const TScoreboardBlock& block : ScoreboardBlocks(*Match)) {
            // A block without a score gets no entry in the label, though the scoreboard still
            // shows it.
            if (!block.Score)
                continue;
            // Escaped before it is wrapped in a span, so a title with '<' or '&' shows as text in
            // the rich-text label.
            const QString text = (ToQString(block.Title) + QStringLiteral(" ") + QString::number(*block.Score)).toHtmlEscaped();
            const QColor colour = GameTextColour(block.Colour);
            teams.append(colour.isValid() ? QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour.name(), text)
                                          : text);
        }
    // Non-breaking spaces, as rich text would collapse a run of plain spaces into one.
    lTeams->setText(teams.isEmpty() ? tr("No team scores") : teams.join(QStringLiteral("&nbsp;&nbsp;&nbsp;")));
}

namespace {

// The players of a block in the order of a column the user clicked.
void SortBlock(std::vector<size_t>& players, const TMatch& match, int column, Qt::SortOrder order) {
    // A pair serves both kinds of column: counts fill the first part, text columns the second with
    // a first part of 0; names and teams compare after AsciiLower.
    const auto key = [&](size_t i, int c) -> std::pair<int64_t, std::string> {
        const TMatchPlayer& p = match.Players[i];
        switch (c) {
        case 0: return {0, AsciiLower(MatchPlayerName(p.Index, p.Name))};
        case 1: return {0, p.SteamId};
        case 2: return {0, AsciiLower(p.Team)};
        // A count not announced yet sorts below every number.
        case 3: return {p.Frags ? *p.Frags : INT32_MIN, {}};
        case 4: return {p.Deaths ? *p.Deaths : INT32_MIN, {}};
        case 5: return {p.Kills, {}};
        case 6: return {p.Killed, {}};
        // Column 7 and any other value sort by Headshots.
        default: return {p.Headshots, {}};
        }
    };
    // Stable, so players with equal keys keep the order ScoreboardBlocks gave them, e.g. two with
    // 5 frags stay as they were.
    std::stable_sort(players.begin(), players.end(), [&](size_t a, size_t b) {
        // Descending swaps the arguments instead of negating the result, so equal keys compare
        // false both ways and keep their order.
        return order == Qt::AscendingOrder ? key(a, column) < key(b, column) : key(b, column) < key(a, column);
    });
}

} // namespace

void TMatchPage::ShowScoreboard() {
    // Spans from the last fill go first, or a title row's span could cover a player row once the
    // blocks change size.
    lwScoreboard->clearSpans();
    const std::vector<TScoreboardBlock> blocks = Match ? ScoreboardBlocks(*Match) : std::vector<TScoreboardBlock>{};
    int count = 0;
    // One title row plus a row per player: teams of 5 and 4 players give 6 + 5 = 11 rows.
    for (const TScoreboardBlock& block : blocks)
        count += 1 + static_cast<int>(block.Players.size());
    lwScoreboard->setRowCount(count);
    int row = 0;
    // Taken by value because SortBlock reorders block.Players and blocks is const.
    for (TScoreboardBlock block : blocks) {
        // A title row per team: its name and score, in its colour.
        const QColor colour = GameTextColour(block.Colour);
        QString title = ToQString(block.Title);
        if (block.Score)
            title += QStringLiteral("  ") + QString::number(*block.Score);
        auto* heading = TextItem(title);
        QFont bold = lwScoreboard->font();
        bold.setBold(true);
        heading->setFont(bold);
        // Enabled but not selectable, so the row selection never lands on a title.
        heading->setFlags(Qt::ItemIsEnabled);
        if (colour.isValid())
            heading->setForeground(colour);
        lwScoreboard->setItem(row, 0, heading);
        // Items left under the span from an earlier fill are dropped.
        for (int column = 1; column < lwScoreboard->columnCount(); ++column)
            lwScoreboard->setItem(row, column, nullptr);
        lwScoreboard->setSpan(row, 0, 1, lwScoreboard->columnCount());
        ++row;
        // With SortColumn -1 the players keep the order ScoreboardBlocks returns.
        if (SortColumn >= 0)
            SortBlock(block.Players, *Match, SortColumn, SortOrder);
        for (size_t index : block.Players) {
            const TMatchPlayer& p = Match->Players[index];
            QTableWidgetItem* items[] = {
                TextItem(ToQString(MatchPlayerName(p.Index, p.Name))), TextItem(ToQString(p.SteamId)),
                TextItem(ToQString(TeamTitle(p.Team))), OptionalNumberItem(p.Frags), OptionalNumberItem(p.Deaths),
                NumberItem(p.Kills), NumberItem(p.Killed), NumberItem(p.Headshots)};
            // Eight, as in the items array and the eight columns made in the constructor.
            for (int column = 0; column < 8; ++column) {
                QTableWidgetItem* item = items[column];
                if (colour.isValid())
                    item->setForeground(colour);
                lwScoreboard->setItem(row, column, item);
            }
            ++row;
        }
    }
    // The returned width is not needed: the scoreboard takes the splitter's full width.
    FitColumns(lwScoreboard);
    // A team's title spans the row but lies in the first column: it fits there.
    QStyleOptionViewItem option;
    option.initFrom(lwScoreboard->viewport());
    int titles = 0;
    for (int r = 0; r < lwScoreboard->rowCount(); ++r)
        if (lwScoreboard->columnSpan(r, 0) > 1)
            titles = std::max(titles,
                              lwScoreboard->itemDelegate()->sizeHint(option, lwScoreboard->model()->index(r, 0)).width());
    // Column 0 only grows: a widest title of 140 pixels over names of 120 makes it 140.
    if (titles > lwScoreboard->columnWidth(0))
        lwScoreboard->setColumnWidth(0, titles);
}

void TMatchPage::ScoreboardHeaderClicked(int column) {
    // Frags first from the most; another column from its start; a second
    // click turns the order round.
    if (column == (SortColumn < 0 ? 3 : SortColumn))
        SortOrder = SortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        SortOrder = column >= 3 ? Qt::DescendingOrder : Qt::AscendingOrder;
    SortColumn = column;
    lwScoreboard->horizontalHeader()->setSortIndicator(SortColumn, SortOrder);
    // Rebuilt whole, as the order is made per block here and not by the table.
    ShowScoreboard();
}

void TMatchPage::ShowRounds() {
    // Without rounds the rounds table is hidden and the kills lose their Round column.
    const bool hasRounds = Match && Match->HasRounds;
    lwRounds->setVisible(hasRounds);
    lwKills->setColumnHidden(1, !hasRounds);
    // Read before the refill, to tell afterwards whether that row still exists.
    const int selected = lwRounds->currentRow();
    // Keeps itemSelectionChanged from running ShowKills during the refill; ShowMatch calls it
    // afterwards.
    const QSignalBlocker quiet(lwRounds);
    const int count = hasRounds ? static_cast<int>(Match->Rounds.size()) : 0;
    lwRounds->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const TMatchRound& round = Match->Rounds[static_cast<size_t>(row)];
        lwRounds->setItem(row, 0, NumberItem(round.Number));
        lwRounds->setItem(row, 1, TextItem(ToQString(RoundStartText(round))));
        lwRounds->setItem(row, 2, TextItem(ToQString(RoundEndTimeText(round))));
        QTableWidgetItem* winner = TextItem(ToQString(RoundWinnerText(round)));
        // Only a valid colour for the winning side is applied.
        if (const QColor colour = GameTextColour(TeamSideColour(round.Winner)); colour.isValid())
            winner->setForeground(colour);
        lwRounds->setItem(row, 3, winner);
        lwRounds->setItem(row, 4, TextItem(ToQString(RoundHowText(round))));
        lwRounds->setItem(row, 5, NumberItem(static_cast<int>(round.KillCount)));
    }
    // A selection past the new last row is cleared, so ShowKills lists every kill.
    if (selected >= count)
        lwRounds->clearSelection();
    // Stored for PlaceRounds, which also runs on every resize.
    RoundsWidth = FitColumns(lwRounds);
    PlaceRounds();
}

void TMatchPage::PlaceRounds() {
    // The rounds as wide as their columns (half the width at most), the kills the rest.
    const int total = Lower->width() - Lower->handleWidth();
    // Nothing is placed while the rounds are hidden, after the user dragged the splitter, or
    // before the splitter has any width.
    if (!lwRounds->isVisibleTo(this) || RoundsWidthChosen || total <= 0)
        return;
    // 700 pixels in all with rounds needing 420 gives 350 and 350; rounds needing 250 gives 250
    // and 450.
    const int rounds = std::min(RoundsWidth, total / 2);
    Lower->setSizes({rounds, total - rounds});
}

void TMatchPage::resizeEvent(QResizeEvent* event) {
    // The base handling first, then the split is placed again for the new width.
    QWidget::resizeEvent(event);
    PlaceRounds();
}

void TMatchPage::ShowKills() {
    // Every kill by default; a selected round narrows this to FirstKill up to FirstKill +
    // KillCount - 1.
    size_t first = 0;
    size_t count = Match ? Match->Kills.size() : 0;
    const QList<QTableWidgetItem*> chosen = lwRounds->selectedItems();
    if (Match && Match->HasRounds && !chosen.isEmpty()) {
        const size_t row = static_cast<size_t>(chosen.front()->row());
        // A row past Rounds keeps the full list.
        if (row < Match->Rounds.size()) {
            first = Match->Rounds[row].FirstKill;
            count = Match->Rounds[row].KillCount;
        }
    }
    // Stored for the double-click handler, which adds the row to it.
    FirstKillShown = first;
    lwKills->setRowCount(static_cast<int>(count));
    for (int row = 0; row < static_cast<int>(count); ++row) {
        const TMatchKill& kill = Match->Kills[first + static_cast<size_t>(row)];
        lwKills->setItem(row, 0, TextItem(ToQString(FormatDemoTime(kill.Time))));
        // Round counts from 1, with 0 for a kill outside any round: a Round of 1 shows the Number
        // of Rounds[0].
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
