// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoundBorderLayer.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPen>

#include "interface/modifiers/ViewModifiers.h"

namespace
{

// Room for half the line and its antialiased edge.
int outerReach(double lineWidth) { return int(std::ceil(std::max(0.0, lineWidth) / 2.0)) + 1; }

} // namespace

// The reach handed to the base class follows from the line width: 3 gives ceil(1.5) + 1 = 3, and a
// negative width counts as 0, giving 1.
RoundBorderLayer::RoundBorderLayer(QWidget* host, double cornerRadius, const Color& color, double lineWidth)
    : HostSiblingLayer(host, outerReach(lineWidth))
    , m_cornerRadius(cornerRadius)
    , m_color(color)
    , m_lineWidth(lineWidth)
{
}

QPen RoundBorderLayer::pen(const Color& color, double lineWidth)
{
    QPen pen(color.toQColor(), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

void RoundBorderLayer::paintEvent(QPaintEvent*)
{
    const QRect inner = hostRect();
    if (inner.isEmpty())
        return;
    QPainter painter(this);
    painter.setClipRegion(QRegion(rect()).subtracted(QRegion(inner)));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen(m_color, m_lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ViewModifiers::roundedRectPath(inner, m_cornerRadius));
}
