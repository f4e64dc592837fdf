// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>

// How an image renderer draws: the image's size in points (the bounds'
// origin plays no part) and whether drawing happens in a top-left origin
// coordinate system. Opacity and scale are carried for the caller; the
// drawing does not use them (the image has one pixel per point and an alpha
// channel). A value; copies are independent.
class ImageRendererFormat final
{
public:
    // Bounds all zero, not opaque, the main screen's scale, flipped.
    static ImageRendererFormat defaultFormat();

    // Bounds all zero, with those values.
    ImageRendererFormat(bool opaque, double scale, bool flipped);

    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF& bounds) { m_bounds = bounds; }

    bool opaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }

    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }

    bool isFlipped() const { return m_flipped; }
    void setFlipped(bool flipped) { m_flipped = flipped; }

private:
    QRectF m_bounds;
    bool m_opaque = false;
    double m_scale = 1.0;
    bool m_flipped = false;
};
