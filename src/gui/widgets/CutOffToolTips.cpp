/*
 * helpEvent takes tooltip requests for valid cells. It shows the cell's display text only when
 * IsCutOff finds the text wider than its room. Otherwise it hides any tooltip and still takes the
 * event, so no other tooltip shows. IsCutOff measures the text against the style's text rectangle
 * minus a focus-frame margin on each side.
 */
#include "gui/widgets/CutOffToolTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace orvalin {

bool TCutOffToolTips::IsCutOff(const QAbstractItemView* view, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    if (item.text.isEmpty())
        return false;
    // The style comes from the view, or else from the option's widget. With neither, the text
    // counts as not cut off.
    const QStyle* style = view ? view->style() : item.widget ? item.widget->style() : nullptr;
    if (!style)
        return false;
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
    // The style draws the text inside a margin on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return item.fontMetrics.horizontalAdvance(item.text) > room.width() - 2 * margin;
}

bool TCutOffToolTips::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (!IsCutOff(view, option, index)) {
        QToolTip::hideText();
        return true;
    }
    // Passing the cell's rectangle hides the tooltip once the cursor leaves that cell.
    QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(),
                       option.rect);
    return true;
}

} // namespace orvalin
