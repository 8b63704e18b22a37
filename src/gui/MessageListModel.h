#pragma once
// The message list ("Type", "Message", "Time") as a table model over the
// presenter's rows, so a demo with tens of thousands of game messages appends
// them without copying a widget item per cell.

#include "app/DetailsViewModel.h"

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

    // The rows changed as a whole / rows up to index were appended.
    void Reset();
    void Appended(size_t index);

private:
    const std::vector<TMessageRow>& Rows;
    int Count = 0; // the rows the view knows of
};

} // namespace orvalin
