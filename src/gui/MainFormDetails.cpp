#include "gui/MainForm.h"

#include "gui/DemoListView.h"
#include "gui/DetailsPages.h"
#include "gui/MatchPage.h"
#include "gui/MessageListModel.h"
#include "gui/QtText.h"
#include "gui/replay/ReplayPage.h"
#include "gui/widgets/ColouredTextDelegate.h"
#include "gui/widgets/CutOffToolTips.h"
#include "gui/widgets/FollowEnd.h"
#include "gui/widgets/ValueField.h"
#include "gui/widgets/ViewAppendBatch.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>

namespace orvalin {
namespace {

constexpr int kMessageColumnWidths[3] = {100, 300, 69}; // "Type", "Message", "Time"

void SetText(TValueField* field, const std::string& bytes)
{
    field->setText(ToQString(bytes));
}

// Appends lines to a text view, following the end only when the user is there.
void AppendLine(QPlainTextEdit* text, const std::string& line)
{
    QScrollBar* bar = text->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    text->appendPlainText(ToQString(line));
    if (!atEnd)
        return;
    bar->setValue(bar->maximum());
}

// Appends lines from to last in one go.
void AppendLines(QPlainTextEdit* text, const std::vector<std::string>& lines, size_t from, size_t last)
{
    if (from >= lines.size())
        return;
    last = std::min(last, lines.size() - 1);
    std::string joined = lines[from];
    for (size_t i = from + 1; i <= last; ++i) {
        joined += '\n';
        joined += lines[i];
    }
    AppendLine(text, joined);
}

void ShowLines(QPlainTextEdit* text, const std::vector<std::string>& lines)
{
    text->clear();
    for (const std::string& line : lines)
        text->appendPlainText(ToQString(line));
}

// The progress, the server's values and the selected row's cells are apart from the
// rows; a recording that connects again and again (one serverinfo each time) would
// otherwise show every waiting row at each of them.
bool ShowsRowsFirst(TDetailsView view)
{
    return view != TDetailsView::Progress && view != TDetailsView::Server && view != TDetailsView::SelectedRow;
}

void FillPlayerItem(QTreeWidgetItem* item, const TPlayerRow& row)
{
    item->setText(0, ToQString(row.Id));
    item->setText(1, row.Name ? ToQString(*row.Name) : QString());
}

} // namespace

void TMainForm::BindDetails()
{
    MessageList = new TMessageListModel(View.Messages, this);
    PageControl1->lwGmsgList->setModel(MessageList);
    for (int column = 0; column < 3; ++column)
        PageControl1->lwGmsgList->setColumnWidth(column, Scaled(kMessageColumnWidths[column]));
    // "Message" takes what "Type" and "Time" leave of the tab's width.
    PageControl1->lwGmsgList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The recording's order until a header is clicked; a third click returns to it.
    PageControl1->lwGmsgList->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    PageControl1->lwGmsgList->horizontalHeader()->setSortIndicatorClearable(true);
    PageControl1->lwGmsgList->setSortingEnabled(true);
    PageControl1->lwGmsgList->setItemDelegate(new TCutOffToolTips(PageControl1->lwGmsgList));
    // Chat and kills in the colours the game gives them.
    PageControl1->lwGmsgList->setItemDelegateForColumn(1, new TColouredTextDelegate(PageControl1->lwGmsgList));
    PageControl1->lwSlots->setItemDelegate(new TCutOffToolTips(PageControl1->lwSlots));
    PageControl1->lwDetails->setItemDelegate(new TCutOffToolTips(PageControl1->lwDetails));
    FollowTheEnd(PageControl1->lwGmsgList->verticalScrollBar());
    PageControl1->Match->SetMatch(View.Match);
    Appended = new TViewAppendBatch(
        [this](TDetailsView view, size_t from, size_t last) { ShowAppended(view, from, last); }, this);
    Presenter.OnReadingEnded = [this] {
        Appended->Flush();
        PageControl1->Replay->SourceChanged();
    };
    View.OnChange = [this](const TViewChangeNote& note) { OnViewChange(note); };
    connect(PageControl1->lwSlots, &QTreeWidget::currentItemChanged, this, &TMainForm::lwSlotsChange);
    connect(PageControl1->cbGmsgList, &QComboBox::activated, this, &TMainForm::cbGmsgListChange);
    connect(PageControl1->bExportChat, &QPushButton::clicked, this, &TMainForm::bExportChatClick);
}

void TMainForm::ListView1Change()
{
    const int row = ListView1->SelectedRow();
    // Their keys work while a demo is selected.
    Delete1->setEnabled(row >= 0);
    Rename1->setEnabled(row >= 0);
    if (row < 0) {
        Presenter.SetSelectedRow(std::nullopt);
        return;
    }
    TSelectedDemoRow selected{ListView1->RowAt(row), ListView1->Picture(row)};
    std::error_code error;
    const bool exists = std::filesystem::is_regular_file(selected.Row.Path, error);
    // Stop the old reading while its own row is still the selected one, so
    // its last events never write into the newly selected row.
    const THLDemoFile* file = Presenter.DemoFile();
    if (exists && file && file->FileName != selected.Row.Path)
        StopDemoReading();
    const std::string path = selected.Row.Path;
    Presenter.SetSelectedRow(std::move(selected));
    Presenter.NotCompleteDemoRead = Settings.NotCompleteDemoRead;
    try {
        const std::optional<TDemoFileStamp> stamp = ReadDemoFileStamp(path);
        // The demo read last is read again only when its file changed since
        // (the game wrote more into it, or a new file took its name).
        bool started = false;
        if (file && file->FileName == path && ReadingPath == path && stamp != ReadingStamp)
            started = Presenter.ReadAgain();
        else
            started = Presenter.ListView1Change(View.SelectedRow->Row, TItemChange::State);
        if (started) {
            ReadingPath = path;
            ReadingStamp = stamp;
        }
    } catch (const std::exception& failure) {
        ShowMessage(ToQString(failure.what()));
    }
}

void TMainForm::lwSlotsChange()
{
    const QTreeWidgetItem* item = PageControl1->lwSlots->currentItem();
    if (!item)
        return;
    const int row = PageControl1->lwSlots->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    if (row >= 0)
        Presenter.lwSlotsChange(static_cast<size_t>(row), TItemChange::State, true);
}

void TMainForm::cbGmsgListChange(int entry)
{
    if (entry < 0)
        return;
    Presenter.cbGmsgListChange(static_cast<size_t>(entry));
}

void TMainForm::OnViewChange(const TViewChangeNote& note)
{
    ReplayViewChanged(note);
    if (TViewAppendBatch::Batched(note.View)) {
        // The match tab is drawn whole: its changes wait too, as one.
        if (note.Change != TViewChange::Reset || note.View == TDetailsView::Match) {
            Appended->Add(note.View, note.Index);
            return;
        }
        // Shown as a whole: what waited is in it.
        Appended->Drop(note.View);
    } else if (ShowsRowsFirst(note.View)) {
        // The rows come first: a view that changes now may be the reading's end.
        Appended->Flush();
    }
    switch (note.View) {
    case TDetailsView::General: ShowGeneral(); break;
    case TDetailsView::Server: ShowServer(); break;
    case TDetailsView::Players: ShowPlayers(note); break;
    case TDetailsView::PlayerDetails: ShowPlayerDetails(); break;
    case TDetailsView::Console: ShowConsole(note); break;
    case TDetailsView::Messages:
        MessageList->Reset();
        ShowExportChat();
        break;
    case TDetailsView::Filter: ShowFilter(); break;
    case TDetailsView::Errors: ShowErrors(note); break;
    case TDetailsView::SelectedRow: ShowSelectedRow(); break;
    case TDetailsView::Progress: ShowProgress(); break;
    case TDetailsView::Match: PageControl1->Match->MatchChanged(); break;
    }
}

void TMainForm::ShowAppended(TDetailsView view, size_t from, size_t last)
{
    switch (view) {
    case TDetailsView::Messages:
        MessageList->Appended(last);
        ShowExportChat();
        break;
    case TDetailsView::Console: AppendLines(PageControl1->mConsole, View.Console, from, last); break;
    case TDetailsView::Errors: AppendLines(PageControl1->mErrors, View.Errors, from, last); break;
    case TDetailsView::Players:
        for (size_t index = from; index <= last; ++index)
            ShowPlayers(TViewChangeNote{view, TViewChange::Updated, index});
        break;
    case TDetailsView::Match: PageControl1->Match->MatchChanged(); break;
    default: break;
    }
}

void TMainForm::ShowGeneral()
{
    const TGeneralView& g = View.General;
    const std::string* values[] = {&g.Name, &g.Size, &g.HalfLifeVersion, &g.NetworkVersion,
                                   &g.Map, &g.Modification, &g.DemoVersion, &g.Duration};
    for (int i = 0; i < TDetailsPages::GeneralValueCount; ++i)
        SetText(PageControl1->General[i], *values[i]);
}

void TMainForm::ShowServer()
{
    const TServerView& s = View.Server;
    const std::string* values[] = {&s.Name, &s.Maxclients, &s.Game, &s.Map, &s.Hltv, &s.Mapcycle};
    for (int i = 0; i < TDetailsPages::ServerValueCount; ++i)
        SetText(PageControl1->Server[i], *values[i]);
}

void TMainForm::ShowPlayers(const TViewChangeNote& note)
{
    QTreeWidget* list = PageControl1->lwSlots;
    if (note.Change == TViewChange::Reset) {
        const QSignalBlocker quiet(list);
        list->clear();
        for (const TPlayerRow& row : View.Players) {
            auto* item = new QTreeWidgetItem(list);
            FillPlayerItem(item, row);
        }
        return;
    }
    if (note.Index >= View.Players.size())
        return;
    QTreeWidgetItem* item = list->topLevelItem(static_cast<int>(note.Index));
    if (!item)
        item = new QTreeWidgetItem(list);
    FillPlayerItem(item, View.Players[note.Index]);
    // A new userinfo text for the focused player shows its new settings.
    if (item == list->currentItem())
        Presenter.lwSlotsChange(note.Index, TItemChange::Text, true);
}

void TMainForm::ShowPlayerDetails()
{
    QTreeWidget* list = PageControl1->lwDetails;
    list->clear();
    QList<QTreeWidgetItem*> items;
    for (const TPlayerDetailRow& row : View.PlayerDetails)
        items.append(new QTreeWidgetItem(QStringList{ToQString(row.Key), ToQString(row.Value)}));
    list->addTopLevelItems(items);
}

void TMainForm::ShowConsole(const TViewChangeNote& /*note*/)
{
    ShowLines(PageControl1->mConsole, View.Console);
}

void TMainForm::ShowErrors(const TViewChangeNote& /*note*/)
{
    ShowLines(PageControl1->mErrors, View.Errors);
}

void TMainForm::ShowFilter()
{
    QComboBox* filter = PageControl1->cbGmsgList;
    const QSignalBlocker quiet(filter);
    filter->clear();
    for (const std::string& entry : View.FilterEntries)
        filter->addItem(ToQString(entry));
    filter->setCurrentIndex(static_cast<int>(View.FilterIndex));
}

void TMainForm::ShowProgress()
{
    StatusPanels[1]->setText(ToQString(View.Progress));
    // An early end's line, whole, where the short text points to it.
    const bool endedEarly = View.Progress.ends_with("(ended early)") && !View.Errors.empty();
    StatusPanels[1]->setToolTip(endedEarly ? ToQString(View.Errors.back()) : QString());
}

void TMainForm::ShowSelectedRow()
{
    if (!View.SelectedRow)
        return;
    const TSelectedDemoRow& selected = *View.SelectedRow;
    // Found by its path: the list may have been sorted since the row was selected.
    const int row = ListView1->FindRowByPath(selected.Row.Path);
    if (row < 0)
        return;
    for (int cell = TDemoListRow::Hltv; cell < TDemoListRow::CellCount; ++cell)
        ListView1->SetCell(row, TDemoListView::SizeColumn + cell, selected.Row.SubItems[cell]);
    ListView1->SetPicture(row, selected.Picture);
    RememberReading(selected);
}

void TMainForm::RememberReading(const TSelectedDemoRow& selected)
{
    if (ReadingStamp && selected.Row.Path == ReadingPath)
        Readings.Remember(ReadingPath, *ReadingStamp, CellsOfRow(selected.Row, selected.Picture));
}

} // namespace orvalin
