#pragma once
// The replay's time slider, in milliseconds of the recording, with a line
// where each round starts and a tick in the killer's team colour at each
// kill. A click beside the handle moves it there.

#include "app/replay/ReplayMarks.h"

#include <QColor>
#include <QSlider>

#include <vector>

namespace orvalin {

class TReplaySlider : public QSlider {
    Q_OBJECT
public:
    explicit TReplaySlider(QWidget* parent = nullptr);

    struct TMark {
        int Value = 0; // the slider's value at the mark
        bool RoundStart = false;
        QColor Colour;
    };
    void SetMarks(std::vector<TMark> marks);
    const std::vector<TMark>& Marks() const { return Shown; }

    // The slider's value of a time, and the time of a value.
    static int ValueOf(double time);
    static double TimeOf(int value) { return value / 1000.0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The x of a value along the groove.
    int PixelOf(int value) const;
    int ValueAt(int x) const;

    std::vector<TMark> Shown;
};

} // namespace orvalin
