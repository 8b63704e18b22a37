/*
 * paint reads the cell's PiecesRole list, where each entry is a list of text and optional colour.
 * A cell with no pieces is painted by TCutOffToolTips, which keeps the tooltip for cut-off text.
 * Otherwise the style draws the cell without its text, and the pieces are drawn one after another
 * on a shared baseline. The piece that crosses the right edge is elided and ends the row.
 */
#include "gui/widgets/ColouredTextDelegate.h"

#include "gui/MessageListModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace orvalin {

void TColouredTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    const QVariantList pieces = index.data(TMessageListModel::PiecesRole).toList();
    if (pieces.isEmpty()) {
        TCutOffToolTips::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The background, the selection and the focus frame, then the text over them.
    const QString text = item.text;
    // The text is cleared so the style draws only the background, selection and focus. It is put
    // back so the text rectangle is measured as for a cell with text.
    item.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    item.text = text;
    QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    room.adjust(margin, 0, -margin, 0);

    // The colour group follows the cell's state: disabled, then active window, then inactive.
    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (item.state & QStyle::State_Active)  ? QPalette::Normal
                                                                              : QPalette::Inactive;
    // A piece without a valid colour uses the palette's text colour, or the highlighted text
    // colour when the cell is selected.
    const QColor usual =
        item.palette.color(group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
    const QFontMetrics& metrics = item.fontMetrics;
    // This baseline centres one line of text vertically in the room.
    const int baseline = room.top() + (room.height() - metrics.height()) / 2 + metrics.ascent();
    painter->save();
    painter->setClipRect(room);
    painter->setFont(item.font);
    int x = room.left();
    for (const QVariant& entry : pieces) {
        const QVariantList piece = entry.toList();
        QString shown = piece.value(0).toString();
        const QColor colour = piece.value(1).value<QColor>();
        const int width = metrics.horizontalAdvance(shown);
        // room.right() + 1 is the exclusive right edge. For example, with room 0..99, a 30 px
        // piece at x 80 ends at 110 > 100 and is elided to 20 px.
        const bool last = x + width > room.right() + 1;
        if (last)
            shown = metrics.elidedText(shown, Qt::ElideRight, room.right() + 1 - x);
        painter->setPen(colour.isValid() ? colour : usual);
        painter->drawText(x, baseline, shown);
        if (last)
            break;
        x += width;
    }
    painter->restore();
}

} // namespace orvalin
