/*
 * Sets up a read-only plain text edit to look like a label, with a height fixed from its line
 * count. The constructor fixes that height once through sizeHint, so it follows the font and Lines
 * at construction time; setText skips text equal to what is shown.
 */
#include "gui/widgets/ValueField.h"

#include <QFontMetrics>
#include <QTextDocument>

namespace orvalin {

TValueField::TValueField(int lines, QWidget* parent)
    : QPlainTextEdit(parent), Lines(qMax(1, lines))
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Lines > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Drawn like the label it stands for.
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    document()->setDocumentMargin(0);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Fixed once: a later font change keeps this height.
    setFixedHeight(sizeHint().height());
}

void TValueField::setText(const QString& text)
{
    // Setting the same text again is skipped, since setPlainText would reset the cursor and the
    // selection.
    if (text == toPlainText())
        return;
    setPlainText(text);
}

QSize TValueField::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.averageCharWidth() * 20, metrics.lineSpacing() * Lines + 2 * frameWidth() + 2};
}

QSize TValueField::minimumSizeHint() const
{
    // A width of 1 lets layouts shrink it as far as they need, in line with the Ignored horizontal
    // policy.
    return {1, sizeHint().height()};
}

} // namespace orvalin
