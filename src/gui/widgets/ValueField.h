#pragma once
// A value of the "Information" groups: read-only, selectable, without a frame,
// and of a fixed height, so that no value changes the size of the tab or of
// the window. A long value scrolls inside its field.

#include <QPlainTextEdit>

namespace orvalin {

class TValueField : public QPlainTextEdit {
    Q_OBJECT
public:
    // lines: how many lines it shows; one line scrolls sideways only.
    explicit TValueField(int lines = 1, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return toPlainText(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int Lines;
};

} // namespace orvalin
