/*
 * Builds the detail tabs in the order of the Page enum, each page made by its own Make method.
 * Small helpers in the unnamed namespace make a scrolling "Information" form, flat read-only lists
 * and read-only text panes. The Make methods store the widgets they create in the public pointer
 * fields, so those fields are set once the constructor returns. The constructor passes enum values
 * to setCurrentIndex as tab indexes, so the addTab calls must keep the enum's order.
 */
#include "gui/DetailsPages.h"

#include "gui/MatchPage.h"
#include "gui/replay/ReplayPage.h"
#include "gui/widgets/ValueField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvalin {
namespace {

// The lines of the "Mapcycle:" value; a longer cycle scrolls inside it.
constexpr int kMapcycleLines = 4;

// A group "Information" of caption/value pairs; the values can be selected
// and copied. multiLine: the index of the value that shows several lines (-1: none).
QWidget* InformationPage(const QStringList& captions, TValueField** values, int multiLine = -1)
{
    // The values array must hold at least captions.size() pointers, and value i gets caption i, so
    // the caption order must follow the caller's value enum. With the Server captions, "Mapcycle:"
    // sits at index 5, which is sMapcycle, so that field alone gets kMapcycleLines (4) lines.
    auto* page = new QWidget;
    auto* group = new QGroupBox(QObject::tr("Information"), page);
    auto* form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignLeft);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (int i = 0; i < captions.size(); ++i) {
        // With the default multiLine of -1 no index matches, so every field gets one line.
        values[i] = new TValueField(i == multiLine ? kMapcycleLines : 1, group);
        form->addRow(captions[i], values[i]);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    // The stretch below the group keeps the form at the top of a tall tab instead of spreading its
    // rows apart.
    layout->addStretch(1);
    // A short tab scrolls rather than asking the window for room.
    auto* scroll = new QScrollArea;
    // A resizable widget follows the scroll area's width, so with the horizontal bar off the
    // values are laid out to fit the width and only vertical scrolling remains.
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

// A flat list (no expand decorations) where a click selects one whole row and no cell can be
// edited.
QTreeWidget* ReadOnlyList(const QStringList& columns, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(static_cast<int>(columns.size()));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAllColumnsShowFocus(true);
    return list;
}

// Lines are not wrapped, so a long line scrolls sideways instead of breaking.
QPlainTextEdit* ReadOnlyText(QWidget* parent)
{
    auto* text = new QPlainTextEdit(parent);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return text;
}

// The child may come with no parent; it takes the page as its parent here, so deleting the page
// deletes the child.
QWidget* Filled(QWidget* child)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(child);
    child->setParent(page);
    return page;
}

} // namespace

TDetailsPages::TDetailsPages(QWidget* parent)
    : QTabWidget(parent)
{
    setDocumentMode(false);
    setUsesScrollButtons(true);
    // These addTab calls must stay in the order of the Page enum, because setCurrentIndex below is
    // given enum values; for example, ServerPage is 1 and ReplayPage is 6.
    addTab(MakeGeneral(), tr("General"));
    addTab(MakeServer(), tr("Server"));
    addTab(MakePlayers(), tr("Players"));
    addTab(MakeConsole(), tr("Console"));
    addTab(MakeMessages(), tr("Messages"));
    // Match and Replay are made without a parent; addTab reparents them into this tab widget,
    // which then owns them.
    Match = new TMatchPage;
    addTab(Match, tr("Match"));
    Replay = new TReplayPage;
    addTab(Replay, tr("Replay"));
    // The tab shows first: it takes in the replay as far as read.
    connect(Match, &TMatchPage::RoundChosen, this, [this](size_t round) {
        setCurrentIndex(ReplayPage);
        Replay->OpenAtRound(round);
    });
    connect(Match, &TMatchPage::KillChosen, this, [this](size_t kill) {
        setCurrentIndex(ReplayPage);
        Replay->OpenAtKill(kill);
    });
    addTab(MakeIrcBot(), tr("IRC Bot"));
    addTab(MakeErrors(), tr("Errors"));
    // The window opens on the "Server" tab, index 1, not on the first tab.
    setCurrentIndex(ServerPage);
}

QWidget* TDetailsPages::MakeGeneral()
{
    // The captions follow the GeneralValue enum, so General[gDuration] ends up holding the
    // "Duration:" field.
    return InformationPage({tr("Name:"), tr("Size:"), tr("Half-Life Version:"), tr("Network Version:"),
                            tr("Map:"), tr("Modification:"), tr("Demo Version:"), tr("Duration:")},
                           General);
}

QWidget* TDetailsPages::MakeServer()
{
    // Passing sMapcycle as the multi-line index gives the "Mapcycle:" field its several lines.
    return InformationPage({tr("Name:"), tr("Maxclients:"), tr("Game:"), tr("Map:"), tr("HLTV:"),
                            tr("Mapcycle:")},
                           Server, sMapcycle);
}

QWidget* TDetailsPages::MakePlayers()
{
    auto* page = new QWidget;
    auto* split = new QSplitter(Qt::Horizontal, page);
    // Column widths are in pixels: 40 for the slot number and 120 for the key.
    lwSlots = ReadOnlyList({tr("#"), tr("Name")}, split);
    lwSlots->setColumnWidth(0, 40);
    lwDetails = ReadOnlyList({tr("Key"), tr("Value")}, split);
    lwDetails->setColumnWidth(0, 120);
    split->addWidget(lwSlots);
    split->addWidget(lwDetails);
    // Neither list can be dragged to zero width, so both stay visible.
    split->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(split);
    return page;
}

QWidget* TDetailsPages::MakeConsole()
{
    // The console pane is made without a parent; Filled gives it the page as its parent.
    mConsole = ReadOnlyText(nullptr);
    return Filled(mConsole);
}

QWidget* TDetailsPages::MakeMessages()
{
    auto* page = new QWidget;
    auto* group = new QGroupBox(tr("Message List"), page);
    // No model is set here, so the table has no columns until one is attached.
    lwGmsgList = new QTableView(group);
    lwGmsgList->setShowGrid(true);
    lwGmsgList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Unlike the lists, this table lets several rows be selected at once, with Shift and Ctrl.
    lwGmsgList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lwGmsgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lwGmsgList->setWordWrap(false);
    lwGmsgList->verticalHeader()->hide();
    lwGmsgList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height is the font height plus 4, never less than 18: a 13-pixel font gives
    // max(18, 17) = 18, and a 16-pixel font gives 20.
    lwGmsgList->verticalHeader()->setDefaultSectionSize(std::max(18, lwGmsgList->fontMetrics().height() + 4));
    lwGmsgList->horizontalHeader()->setHighlightSections(false);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(lwGmsgList);

    auto* type = new QLabel(tr("Type:"), page);
    cbGmsgList = new QComboBox(page);
    // Only the "All" entry is added here, and it starts selected.
    cbGmsgList->addItem(tr("All"));
    cbGmsgList->setCurrentIndex(0);
    cbGmsgList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbGmsgList->setMinimumContentsLength(12);
    type->setBuddy(cbGmsgList);
    bExportChat = new QPushButton(tr("Export Chat..."), page);
    // The export button starts disabled.
    bExportChat->setEnabled(false);
    auto* bar = new QHBoxLayout;
    bar->addWidget(type);
    bar->addWidget(cbGmsgList);
    bar->addStretch(1);
    bar->addWidget(bExportChat);

    auto* layout = new QVBoxLayout(page);
    // A stretch factor of 1 gives the message group all spare height, so the button bar keeps its
    // natural height.
    layout->addWidget(group, 1);
    layout->addLayout(bar);
    return page;
}

QWidget* TDetailsPages::MakeIrcBot()
{
    auto* page = new QWidget;
    auto* group = new QGroupBox(tr("Configuration"), page);
    cbIrcWindow = new QComboBox(group);
    cbIrcChannel = new QComboBox(group);
    cbIrcChannel->setEditable(true);
    cbIrcTheme = new QComboBox(group);
    cbIrcTheme->addItem(tr("Default (English)"));
    cbIrcTheme->setCurrentIndex(0);
    // The form has no parent yet; adding it to groupLayout below makes it part of the group.
    auto* form = new QFormLayout;
    form->addRow(tr("mIRC Window:"), cbIrcWindow);
    form->addRow(tr("Channel:"), cbIrcChannel);
    form->addRow(tr("Theme:"), cbIrcTheme);
    auto* checks = new QVBoxLayout;
    const QString captions[5] = {tr("Show chat"), tr("Show team chat"), tr("Show frags"),
                                 tr("Show death"), tr("Verbose")};
    // The loop count 5 matches the sizes of both captions and cbIrcShow, so check box i shows
    // caption i.
    for (int i = 0; i < 5; ++i) {
        cbIrcShow[i] = new QCheckBox(captions[i], group);
        checks->addWidget(cbIrcShow[i]);
    }
    checks->addStretch(1);
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addLayout(form, 1);
    groupLayout->addLayout(checks);
    bStartBot = new QPushButton(tr("Start Bot"), page);
    // The start button starts disabled, and nothing in this file enables it.
    bStartBot->setEnabled(false);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bStartBot);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return page;
}

QWidget* TDetailsPages::MakeErrors()
{
    // As with the console, Filled gives this pane its parent.
    mErrors = ReadOnlyText(nullptr);
    return Filled(mErrors);
}

} // namespace orvalin
