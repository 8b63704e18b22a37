#include "gui/widgets/FollowEnd.h"

#include <QScrollBar>

#include <memory>

namespace orvalin {

void FollowTheEnd(QScrollBar* bar)
{
    // Whether the bar stood at its end when it last moved (a new range does not move it).
    auto atEnd = std::make_shared<bool>(true);
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [bar, atEnd](int value) {
        *atEnd = value == bar->maximum();
    });
    QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, atEnd](int, int maximum) {
        if (*atEnd)
            bar->setValue(maximum);
    });
}

} // namespace orvalin
