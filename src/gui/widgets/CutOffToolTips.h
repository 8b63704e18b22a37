#pragma once
// Cells too narrow for their text show the whole text as a tooltip; cells
// whose text fits show none.

#include <QStyledItemDelegate>

namespace orvalin {

class TCutOffToolTips : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Whether the cell's text is wider than the room its cell gives it.
    bool IsCutOff(const QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

} // namespace orvalin
