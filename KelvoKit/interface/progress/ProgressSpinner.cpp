// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressSpinner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>

namespace
{

// The faintest spoke, behind the head.
constexpr double tailOpacity = 0.2;

} // namespace

ProgressSpinner::ProgressSpinner(ControlSize size, QWidget* parent)
    : QWidget(parent)
    , m_controlSize(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Lets clicks on the spinner reach the widget beneath it, such as the panel that handles taps.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(stepIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ProgressSpinner::advance);
}

int ProgressSpinner::diameter(ControlSize size)
{
    switch (size) {
    case ControlSize::mini:
        return 10;
    case ControlSize::small:
        return 16;
    case ControlSize::regular:
        return 32;
    case ControlSize::large:
        return 40;
    }
    // Reached only by a value outside the enumeration; it then counts as regular.
    return 32;
}

void ProgressSpinner::setControlSize(ControlSize size)
{
    if (m_controlSize == size)
        return;
    m_controlSize = size;
    // Tells a surrounding layout that sizeHint() has changed; update() alone would only repaint.
    updateGeometry();
    update();
}

void ProgressSpinner::setColor(std::optional<Color> color)
{
    m_color = std::move(color);
    update();
}

QSize ProgressSpinner::sizeHint() const
{
    const int side = diameter(m_controlSize);
    return { side, side };
}

void ProgressSpinner::advance()
{
    m_step = (m_step + 1) % spokeCount;
    update();
    emit stepped(m_step);
}

void ProgressSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer runs only while the spinner is shown. m_step is kept, so the spokes go on from
    // where they stopped.
    m_timer.start();
}

void ProgressSpinner::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void ProgressSpinner::paintEvent(QPaintEvent*)
{
    const QColor base = m_color ? m_color->toQColor() : palette().color(QPalette::WindowText);
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_step, base);
}

void ProgressSpinner::paint(QPainter& painter, const QRectF& rect, int step, const QColor& color)
{
    const double side = std::min(rect.width(), rect.height());
    if (side <= 0)
        return;
    const double outer = side / 2.0;
    const double inner = outer * 0.45;
    QPen pen;
    // For a side of 32 the pen is 2.88 wide. The lines run from 7.2 to 14.56, and the round cap
    // adds the last 1.44 up to the radius of 16.
    pen.setWidthF(std::max(1.0, side * 0.09));
    pen.setCapStyle(Qt::RoundCap);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center());
    const double capRoom = pen.widthF() / 2.0;
    // step is expected in the range 0 to spokeCount - 1; adding spokeCount keeps the remainder
    // from going negative for spokes ahead of it.
    for (int i = 0; i < spokeCount; ++i) {
        // The head is the current step; each spoke behind it is fainter.
        const int behind = (step - i + spokeCount) % spokeCount;
        QColor spoke = color;
        // Falls evenly from full opacity at the head to tailOpacity at the last spoke, scaled by
        // the colour's own alpha: 0.5 runs from 0.5 down to 0.1.
        spoke.setAlphaF(float(color.alphaF() * (1.0 - (1.0 - tailOpacity) * behind / (spokeCount - 1))));
        pen.setColor(spoke);
        painter.setPen(pen);
        // The quarter turn puts spoke 0 at the top. As y grows downward, higher indices follow
        // clockwise, and so does the head.
        const double angle = 2.0 * std::numbers::pi * i / spokeCount - std::numbers::pi / 2.0;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(direction * inner, direction * (outer - capRoom));
    }
    painter.restore();
}
