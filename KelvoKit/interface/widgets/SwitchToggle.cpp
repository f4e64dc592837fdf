// SPDX-License-Identifier: GPL-3.0-or-later
#include "SwitchToggle.h"

#include <QPainter>

// Draws a checkable button as a sliding switch. QAbstractButton keeps the checked, pressed and
// focus state; paintEvent() reads it and draws the track, the knob and, with focus, a ring.
SwitchToggle::SwitchToggle(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

SwitchToggle::~SwitchToggle() = default;

// One extra pixel on each side leaves room around the track for the focus ring: 36 by 22.
QSize SwitchToggle::sizeHint() const { return { trackWidth + 2, trackHeight + 2 }; }

void SwitchToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track((width() - trackWidth) / 2.0, (height() - trackHeight) / 2.0, trackWidth, trackHeight);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    QColor fill = isChecked() ? palette().color(group, QPalette::Highlight) : palette().color(group, QPalette::Mid);
    if (isDown())
        fill = fill.darker(115);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);

    const double knob = trackHeight - 2.0 * knobInset;
    // At the hinted size the track runs from x 1 to 35 and the knob is 20 - 2 * 2 = 16 wide: it
    // starts at 3 when off and at 35 - 2 - 16 = 17 when on.
    const double x = isChecked() ? track.right() - knobInset - knob : track.left() + knobInset;
    painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(255, 255, 255, 160));
    painter.drawEllipse(QRectF(x, track.top() + knobInset, knob, knob));

    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight).lighter(130), 1.5));
        // The radius grows by the same pixel as the rectangle, which keeps the ring parallel to
        // the track.
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), trackHeight / 2.0 + 1, trackHeight / 2.0 + 1);
    }
}
