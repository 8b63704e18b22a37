#include "gui/widgets/BlankWrappedText.h"

#include <QFontMetrics>
#include <QTextDocument>

namespace orvalin {

TBlankWrappedText::TBlankWrappedText(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void TBlankWrappedText::SetLine(const QString& line)
{
    Text = line;
    Wrap();
}

void TBlankWrappedText::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    Wrap();
}

void TBlankWrappedText::Wrap()
{
    const QFontMetrics metrics(font());
    const qreal margins = 2 * document()->documentMargin() + metrics.horizontalAdvance(QLatin1Char(' '));
    const int width = qMax(1, viewport()->width() - qRound(margins));
    QString shown = Text;
    qsizetype lineStart = 0;
    qsizetype lastBlank = -1; // the blank of this line where it may break
    for (qsizetype at = 0; at <= shown.size(); ++at) {
        if (at < shown.size() && shown[at] != QLatin1Char(' '))
            continue;
        // A word ends here: does the line still fit up to its end?
        if (lastBlank >= lineStart && metrics.horizontalAdvance(shown.mid(lineStart, at - lineStart)) > width) {
            shown[lastBlank] = QLatin1Char('\n');
            lineStart = lastBlank + 1;
        }
        lastBlank = at;
    }
    if (shown != toPlainText())
        setPlainText(shown);
}

} // namespace orvalin
