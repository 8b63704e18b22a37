/*
 * Runs the demo table. Each cell is a TDemoListItem that keeps the caller's raw bytes under
 * RawTextRole and shows them converted by ToQString. The name cell also holds the path under
 * PathRole and the picture number under PictureRole. Sorting goes through TDemoListItem's
 * operator<, which compares the stored bytes with CompareDemoListTexts rather than the shown text.
 * Editing is off except through EditName, and the name column's delegate turns an accepted edit
 * into the NameEdited signal without changing the cell.
 */
#include "gui/DemoListView.h"

#include "gui/QtText.h"
#include "gui/widgets/CutOffToolTips.h"

#include <QHeaderView>
#include <QLineEdit>

#include <algorithm>

namespace orvalin {
namespace {

// Copies exactly size bytes, zero bytes included, instead of stopping at the first zero.
QByteArray Bytes(std::string_view text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The view points into the array's storage and is valid only while that array lives, which is why
// callers keep the QByteArray in a local.
std::string_view View(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// A cell that sorts by the bytes it holds, with the list's comparison.
class TDemoListItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem& other) const override
    {
        // A cell without RawTextRole data gives an empty array and compares as empty text.
        const QByteArray a = data(TDemoListView::RawTextRole).toByteArray();
        const QByteArray b = other.data(TDemoListView::RawTextRole).toByteArray();
        return CompareDemoListTexts(View(a), View(b)) < 0;
    }
};

// Edits a name in place and reports what was typed instead of storing it:
// the cell shows the new name only once the file has it.
class TNameEditing : public TCutOffToolTips {
public:
    explicit TNameEditing(TDemoListView* list) : TCutOffToolTips(list), List(list) {}

    void setModelData(QWidget* editor, QAbstractItemModel* /*model*/, const QModelIndex& index) const override
    {
        // Any editor other than a line editor reports nothing. The model is never written, so the
        // cell keeps its old name.
        if (const auto* line = qobject_cast<QLineEdit*>(editor))
            emit List->NameEdited(PathToQString(List->RowPath(index.row())), line->text());
    }

private:
    TDemoListView* List;
};

// One alignment per column in Column order (Name left, Size right, HLTV centred, Game and Server
// left), used for both the headers and the cells.
constexpr Qt::Alignment kAlignment[TDemoListView::ColumnCount] = {
    Qt::AlignLeft | Qt::AlignVCenter,  Qt::AlignRight | Qt::AlignVCenter,
    Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter,
    Qt::AlignLeft | Qt::AlignVCenter,
};

} // namespace

TDemoListView::TDemoListView(QWidget* parent)
    : QTableWidget(0, ColumnCount, parent)
{
    Pictures[0] = QIcon(QStringLiteral(":/orvalin/demo.png"));
    Pictures[1] = QIcon(QStringLiteral(":/orvalin/demo-error.png"));
    setHorizontalHeaderLabels({tr("Name"), tr("Size"), tr("HLTV"), tr("Game"), tr("Server")});
    for (int column = 0; column < ColumnCount; ++column)
        horizontalHeaderItem(column)->setTextAlignment(kAlignment[column]);
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only EditName opens an editor; double clicks and typing do not.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setIconSize(QSize(16, 16));
    setWordWrap(false);
    setSortingEnabled(false); // sorting is ours: always ascending, by the list's comparison
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are at least 18 pixels high, and taller with a larger font.
    verticalHeader()->setDefaultSectionSize(std::max(18, fontMetrics().height() + 4));
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionResizeMode(HltvColumn, QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    setItemDelegate(new TCutOffToolTips(this));
    // Every column gets the cut-off tooltip delegate, except Name, whose delegate also reports
    // edits.
    setItemDelegateForColumn(NameColumn, new TNameEditing(this));
}

int TDemoListView::AppendRow(const TDemoListRow& data)
{
    return AppendRows(std::span(&data, 1));
}

int TDemoListView::AppendRows(std::span<const TDemoListRow> rows)
{
    const int first = rowCount();
    // One setRowCount for all the rows. Example: 10 existing rows and 3 new ones fill rows 10 to
    // 12, and 10 is returned.
    setRowCount(first + static_cast<int>(rows.size()));
    int row = first;
    for (const TDemoListRow& data : rows) {
        // Every item is placed before SetCell runs, because SetCell does nothing where there is no
        // item.
        auto* name = new TDemoListItem();
        name->setData(PathRole, Bytes(data.Path));
        setItem(row, NameColumn, name);
        for (int column = SizeColumn; column < ColumnCount; ++column)
            setItem(row, column, new TDemoListItem());
        SetCell(row, NameColumn, data.Caption);
        // SubItems fill the columns after Name in order, starting with Size.
        for (int cell = 0; cell < TDemoListRow::CellCount; ++cell)
            SetCell(row, SizeColumn + cell, data.SubItems[cell]);
        SetPicture(row, 0);
        ++row;
    }
    return first;
}

void TDemoListView::SetCell(int row, int column, std::string_view bytes)
{
    QTableWidgetItem* cell = item(row, column);
    if (!cell)
        return;
    // Raw bytes for sorting and RowAt, converted text for display; both are set here so they
    // always match.
    cell->setData(RawTextRole, Bytes(bytes));
    cell->setText(ToQString(bytes));
    cell->setTextAlignment(kAlignment[column]);
}

std::string TDemoListView::CellBytes(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->data(RawTextRole).toByteArray().toStdString() : std::string();
}

std::string TDemoListView::RowPath(int row) const
{
    const QTableWidgetItem* cell = item(row, NameColumn);
    return cell ? cell->data(PathRole).toByteArray().toStdString() : std::string();
}

TDemoListRow TDemoListView::RowAt(int row) const
{
    TDemoListRow data;
    data.Caption = CellBytes(row, NameColumn);
    for (int cell = 0; cell < TDemoListRow::CellCount; ++cell)
        data.SubItems[cell] = CellBytes(row, SizeColumn + cell);
    data.Path = RowPath(row);
    return data;
}

void TDemoListView::SetPicture(int row, int picture)
{
    QTableWidgetItem* cell = item(row, NameColumn);
    if (!cell)
        return;
    // Numbers outside 0..1 are clamped (for example 5 becomes 1), so Pictures is never indexed out
    // of range.
    picture = std::clamp(picture, 0, 1);
    cell->setData(PictureRole, picture);
    cell->setIcon(Pictures[picture]);
}

int TDemoListView::Picture(int row) const
{
    const QTableWidgetItem* cell = item(row, NameColumn);
    // A missing row also reads as picture 0.
    return cell ? cell->data(PictureRole).toInt() : 0;
}

int TDemoListView::SelectedRow() const
{
    int first = -1;
    // selectedRows follows the order of selection, not list order, hence the search for the
    // smallest row.
    const QModelIndexList rows = selectionModel()->selectedRows();
    for (const QModelIndex& index : rows)
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

int TDemoListView::FindRowByPath(std::string_view path) const
{
    // A linear search with an exact byte comparison; the first match wins.
    for (int row = 0; row < rowCount(); ++row)
        if (RowPath(row) == path)
            return row;
    return -1;
}

void TDemoListView::SetRowPath(int row, std::string_view path)
{
    if (QTableWidgetItem* cell = item(row, NameColumn))
        cell->setData(PathRole, Bytes(path));
}

void TDemoListView::EditName(int row)
{
    QTableWidgetItem* cell = item(row, NameColumn);
    if (!cell)
        return;
    setCurrentItem(cell);
    editItem(cell);
}

void TDemoListView::SortByColumn(int column)
{
    if (column < 0 || column >= ColumnCount)
        return;
    // Compares through TDemoListItem::operator<, so the order follows the stored bytes and not the
    // shown text.
    sortItems(column, Qt::AscendingOrder);
}

} // namespace orvalin
