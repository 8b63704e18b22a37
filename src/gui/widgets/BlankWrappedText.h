#pragma once
// A read-only text of one line shown wrapped at its blanks only: the toolkit's
// own wrapping breaks after a hyphen, which cuts "-console" in two.

#include <QPlainTextEdit>

namespace orvalin {

class TBlankWrappedText : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TBlankWrappedText(QWidget* parent = nullptr);

    // Shows the line, a blank turned into a line break wherever the next word
    // would not fit; a word longer than the width stays whole.
    void SetLine(const QString& line);
    // The line as given.
    const QString& Line() const { return Text; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Wrap();

    QString Text;
};

} // namespace orvalin
