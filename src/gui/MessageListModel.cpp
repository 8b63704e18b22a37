/*
 * A read-only three-column table model over a vector of rows held by reference, which its owner
 * keeps appending to. Count is how many rows the view has been told of; after changing the vector
 * the owner must call Appended or Reset, and data ignores rows past Count. In the recording's
 * order a view row is the vector index; sorted, Sorted maps view rows to indices and is built in
 * steps by SortOrder, which sorts only the rows new since SortedUpTo and merges them into the
 * rest.
 */
#include "gui/MessageListModel.h"

#include "gui/GameTextColours.h"
#include "gui/QtText.h"

#include <QFont>

#include <algorithm>

namespace orvalin {

// Count starts at the vector's size, so the rows already there are shown without an Appended call.
TMessageListModel::TMessageListModel(const std::vector<TMessageRow>& rows, QObject* parent)
    : QAbstractTableModel(parent), Rows(rows), Count(static_cast<int>(rows.size()))
{
}

int TMessageListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count;
}

int TMessageListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

const TMessageRow& TMessageListModel::RowAt(int row) const
{
    // Sorted rows go through Sorted; in the recording's order the view row is the index itself.
    return Rows[SortColumn < 0 ? static_cast<size_t>(row) : Sorted[static_cast<size_t>(row)]];
}

QVariant TMessageListModel::data(const QModelIndex& index, int role) const
{
    // A row past Count may already be in Rows, but the view has not yet been told of it.
    if (!index.isValid() || index.row() >= Count)
        return {};
    const TMessageRow& row = RowAt(index.row());
    if (row.ClockRestart) {
        // The line across the row: in the message column, in grey italics.
        if (role == Qt::DisplayRole && index.column() == 1)
            return ToQString(row.Message);
        if (role == Qt::ForegroundRole)
            return GameTextColour(TTextColour::Spectator);
        if (role == Qt::FontRole) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    }
    // Only column 1, and only when the row has pieces; otherwise this role gives nothing.
    if (role == PiecesRole && index.column() == 1 && !row.Pieces.empty()) {
        QVariantList pieces;
        for (const TTextPiece& piece : row.Pieces)
            pieces.push_back(QVariantList{ToQString(piece.Text), GameTextColour(piece.Colour)});
        return pieces;
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0: return ToQString(row.Type);
    case 1: return ToQString(row.Message);
    case 2: return ToQString(row.Time);
    default: return {};
    }
}

QVariant TMessageListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const captions[] = {"Type", "Message", "Time"};
    return section >= 0 && section < 3 ? tr(captions[section]) : QVariant();
}

bool TMessageListModel::Less(uint32_t a, uint32_t b) const
{
    const TMessageRow& x = Rows[a];
    const TMessageRow& y = Rows[b];
    // Equal cells keep the recording's order, whichever way the column goes.
    const std::string& left = SortColumn == 0 ? x.Type : SortColumn == 1 ? x.Message : x.Time;
    const std::string& right = SortColumn == 0 ? y.Type : SortColumn == 1 ? y.Message : y.Time;
    // A byte-wise comparison of the stored strings, so case counts and times compare as text.
    const int compared = left.compare(right);
    if (compared != 0)
        return Order == Qt::AscendingOrder ? compared < 0 : compared > 0;
    // The index decides ties, ascending in both orders: rows 7 and 3 with equal cells come 3 then
    // 7 even when descending.
    return a < b;
}

void TMessageListModel::SortOrder()
{
    // The rows appended since the last sort, sorted, then merged in.
    const size_t before = Sorted.size();
    for (size_t i = SortedUpTo; i < Rows.size(); ++i)
        if (!Rows[i].ClockRestart)
            Sorted.push_back(static_cast<uint32_t>(i));
    SortedUpTo = Rows.size();
    const auto less = [this](uint32_t a, uint32_t b) { return Less(a, b); };
    // With 100 rows sorted and 20 new, only the 20 are sorted, then one merge joins them to the
    // 100 instead of sorting 120.
    std::sort(Sorted.begin() + static_cast<std::ptrdiff_t>(before), Sorted.end(), less);
    std::inplace_merge(Sorted.begin(), Sorted.begin() + static_cast<std::ptrdiff_t>(before), Sorted.end(), less);
}

void TMessageListModel::sort(int column, Qt::SortOrder order)
{
    // A column outside 0 to 2, such as -1, returns to the recording's order.
    SortColumn = column >= 0 && column < 3 ? column : -1;
    Order = order;
    Reset();
}

void TMessageListModel::Reset()
{
    beginResetModel();
    Sorted.clear();
    SortedUpTo = 0;
    if (SortColumn >= 0)
        SortOrder();
    // Sorted leaves out the clock lines, so the sorted count can be below the size of Rows.
    Count = SortColumn < 0 ? static_cast<int>(Rows.size()) : static_cast<int>(Sorted.size());
    endResetModel();
}

void TMessageListModel::Appended(size_t index)
{
    // The min keeps an index past the end of Rows from counting rows that don't exist.
    if (SortColumn >= 0) {
        // Sorted, new rows fall anywhere: the view takes the new order whole.
        if (std::min(index + 1, Rows.size()) > SortedUpTo) {
            beginResetModel();
            SortOrder();
            Count = static_cast<int>(Sorted.size());
            endResetModel();
        }
        return;
    }
    // Index 9 with 12 rows gives a last row of 9; with 5 rows it gives 4.
    const int last = static_cast<int>(std::min(index + 1, Rows.size())) - 1;
    if (last < Count)
        return;
    beginInsertRows(QModelIndex(), Count, last);
    Count = last + 1;
    endInsertRows();
}

} // namespace orvalin
