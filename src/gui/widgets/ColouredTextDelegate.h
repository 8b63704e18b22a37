#pragma once
// Draws a cell whose model gives coloured pieces (TMessageListModel's
// PiecesRole) piece by piece in their colours; other cells as usual. A cut
// off text still shows whole as a tooltip.

#include "gui/widgets/CutOffToolTips.h"

namespace orvalin {

class TColouredTextDelegate : public TCutOffToolTips {
    Q_OBJECT
public:
    using TCutOffToolTips::TCutOffToolTips;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace orvalin
