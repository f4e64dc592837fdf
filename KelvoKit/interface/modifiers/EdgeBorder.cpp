// SPDX-License-Identifier: GPL-3.0-or-later
#include "EdgeBorder.h"

#include <utility>

// Turns the chosen edges into bars that lie against the inside of a rectangle. rects() computes
// them and path() joins them into one shape. Nothing clamps the width, so a bar thicker than the
// rectangle reaches past the opposite side.
EdgeBorder::EdgeBorder(double width, QList<Edge> edges)
    : m_width(width)
    , m_edges(std::move(edges))
{
}

QList<QRectF> EdgeBorder::rects(const QRectF& rect) const
{
    QList<QRectF> result;
    result.reserve(m_edges.size());
    for (const Edge edge : m_edges) {
        switch (edge) {
        case Edge::top:
            result.append(QRectF(rect.left(), rect.top(), rect.width(), m_width));
            break;
        case Edge::leading:
            result.append(QRectF(rect.left(), rect.top(), m_width, rect.height()));
            break;
        case Edge::bottom:
            // QRectF's bottom() is top plus height: from 0 to 20 with width 2, the bar covers 18
            // to 20.
            result.append(QRectF(rect.left(), rect.bottom() - m_width, rect.width(), m_width));
            break;
        case Edge::trailing:
            result.append(QRectF(rect.right() - m_width, rect.top(), m_width, rect.height()));
            break;
        }
    }
    return result;
}

QPainterPath EdgeBorder::path(const QRectF& rect) const
{
    QPainterPath result;
    result.setFillRule(Qt::WindingFill);
    const QList<QRectF> bars = rects(rect);
    for (const QRectF& bar : bars)
        result.addRect(bar);
    return result;
}
