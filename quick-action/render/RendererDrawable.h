// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <QRectF>

// Rectangle drawing over a cairo context: the renderers' contexts are
// drawables, and so is any cairo context wrapped in one. Each helper saves
// the graphics state first and restores it after, so neither the blend mode
// nor a clip outlasts the call. The source (colour) and line width are the
// context's own. Does not own the context; use it on the thread that draws.
class RendererDrawable
{
public:
    explicit RendererDrawable(cairo_t* context)
        : m_context(context)
    {
    }

    cairo_t* cgContext() const { return m_context; }

    // Fills the rectangle with the current source.
    void fill(const QRectF& rect, cairo_operator_t blendMode = CAIRO_OPERATOR_OVER) const;
    // Strokes the rectangle inset by half a point on each side, so that a
    // one-point line lies inside it; a rectangle narrower than a point
    // strokes nothing.
    void stroke(const QRectF& rect, cairo_operator_t blendMode = CAIRO_OPERATOR_OVER) const;
    // Clips to the rectangle and restores the state at once: the clip is not
    // in force for the drawing that follows.
    void clip(const QRectF& rect) const;

private:
    cairo_t* m_context;
};
