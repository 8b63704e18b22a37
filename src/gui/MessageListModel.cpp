#include "gui/MessageListModel.h"

#include "gui/GameTextColours.h"
#include "gui/QtText.h"

namespace orvalin {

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

QVariant TMessageListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count)
        return {};
    const TMessageRow& row = Rows[static_cast<size_t>(index.row())];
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

void TMessageListModel::Reset()
{
    beginResetModel();
    Count = static_cast<int>(Rows.size());
    endResetModel();
}

void TMessageListModel::Appended(size_t index)
{
    const int last = static_cast<int>(std::min(index + 1, Rows.size())) - 1;
    if (last < Count)
        return;
    beginInsertRows(QModelIndex(), Count, last);
    Count = last + 1;
    endInsertRows();
}

} // namespace orvalin
