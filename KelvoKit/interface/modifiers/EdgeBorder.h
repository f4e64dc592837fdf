// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPainterPath>
#include <QRectF>

// Bars of a given width along chosen edges of a rectangle: what
// ViewModifiers::border draws. Leading is the rectangle's left side and
// trailing its right side; a right-to-left view mirrors the drawing, not the
// path. A value; any thread.
class EdgeBorder final
{
public:
    enum class Edge { top, leading, bottom, trailing };

    // The edges may repeat (the bar is added again) or be left out.
    EdgeBorder(double width, QList<Edge> edges);

    double width() const { return m_width; }
    const QList<Edge>& edges() const { return m_edges; }

    // One rectangle per listed edge, in list order:
    //   top      (minX, minY, W, w)      leading  (minX, minY, w, H)
    //   bottom   (minX, maxY - w, W, w)  trailing (maxX - w, minY, w, H)
    QList<QRectF> rects(const QRectF& rect) const;
    // The rectangles as one path, filled by the winding rule, so bars that
    // overlap (corners, repeated edges) stay filled.
    QPainterPath path(const QRectF& rect) const;

private:
    double m_width;
    QList<Edge> m_edges;
};
