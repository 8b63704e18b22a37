#pragma once
// The message list ("Type", "Message", "Time") as a table model over the
// presenter's rows, so a demo with tens of thousands of game messages appends
// them without copying a widget item per cell. Rows come in the recording's
// order, a line where its clock starts again among them; a click on a header
// sorts them by that column (the lines left out), a third click returns to
// the recording's order.

#include "app/details/DetailsViewModel.h"

#include <QAbstractTableModel>

namespace orvalin {

class TMessageListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The "Message" cell in pieces of one colour each, as a list of
    // [text, colour] pairs (an invalid colour for the usual one); none when
    // all of it has the usual colour.
    static constexpr int PiecesRole = Qt::UserRole + 1;

    TMessageListModel(const std::vector<TMessageRow>& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The rows changed as a whole / rows up to index were appended.
    void Reset();
    void Appended(size_t index);

private:
    const TMessageRow& RowAt(int row) const;
    bool Less(uint32_t a, uint32_t b) const;
    // Sorted: the rows' indices in the order shown (the clock lines left out).
    void SortOrder();

    const std::vector<TMessageRow>& Rows;
    int Count = 0; // the rows the view knows of
    int SortColumn = -1; // -1: the recording's order
    Qt::SortOrder Order = Qt::AscendingOrder;
    std::vector<uint32_t> Sorted;
    size_t SortedUpTo = 0; // the rows taken into Sorted
};

} // namespace orvalin
