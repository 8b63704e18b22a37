/*
 * The slider's values are milliseconds of the recording. ValueOf and TimeOf convert between them
 * and seconds. PixelOf and ValueAt map between a value and an x position using the style's own
 * groove and handle rectangles, so marks line up with where the handle's centre would stand.
 * paintEvent layers the groove, then the marks from SetMarks, then the handle. mousePressEvent
 * moves the handle to a click before the usual press handling starts a drag.
 */
#include "gui/replay/ReplaySlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <climits>
#include <cmath>

namespace orvalin {

TReplaySlider::TReplaySlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setMinimumHeight(std::max(minimumSizeHint().height(), 26));
    // Since values are milliseconds, an arrow key moves 1 s and a page key 10 s.
    setSingleStep(1000);
    setPageStep(10000);
    setFocusPolicy(Qt::StrongFocus);
}

int TReplaySlider::ValueOf(double time) {
    // NaN and infinite times map to 0.
    if (!std::isfinite(time))
        return 0;
    // For example, 12.3456 s becomes 12346. The clamp keeps huge times inside int's range before
    // the cast.
    return static_cast<int>(
        std::clamp(std::round(time * 1000.0), double(INT_MIN), double(INT_MAX)));
}

void TReplaySlider::SetMarks(std::vector<TMark> marks) {
    Shown = std::move(marks);
    update();
}

int TReplaySlider::PixelOf(int value) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's centre travels from half a handle past the groove's left edge across the groove
    // width minus one handle width. Marks drawn here therefore sit under the handle's centre at
    // that value.
    return groove.x() + handle.width() / 2 +
           QStyle::sliderPositionFromValue(minimum(), maximum(), value,
                                           groove.width() - handle.width());
}

int TReplaySlider::ValueAt(int x) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // This is the inverse of PixelOf: the same half-handle offset is removed before the style
    // turns the position into a value.
    return QStyle::sliderValueFromPosition(
        minimum(), maximum(), x - groove.x() - handle.width() / 2, groove.width() - handle.width());
}

void TReplaySlider::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The groove, the marks over it, the handle over them.
    option.subControls = QStyle::SC_SliderGroove;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    const int middle = height() / 2;
    for (const TMark& mark : Shown) {
        const int x = PixelOf(mark.Value);
        // A round start is a 2 px dark line over nearly the full height. A kill is a 3 px tick in
        // its own colour, in the lower half below the groove's middle.
        if (mark.RoundStart)
            painter.fillRect(QRect(x - 1, 1, 2, height() - 2), QColor(0x40, 0x40, 0x40));
        else
            painter.fillRect(QRect(x - 1, middle + 3, 3, height() / 2 - 4), mark.Colour);
    }
    option.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void TReplaySlider::mousePressEvent(QMouseEvent* event) {
    // Only the left button jumps the handle. Other buttons go straight to the usual handling.
    if (event->button() == Qt::LeftButton) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        // The handle comes under the cursor, and the press drags it from there.
        if (!handle.contains(event->position().toPoint()))
            setValue(ValueAt(event->position().toPoint().x()));
    }
    QSlider::mousePressEvent(event);
}

} // namespace orvalin
