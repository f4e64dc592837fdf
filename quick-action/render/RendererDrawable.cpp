// SPDX-License-Identifier: GPL-3.0-or-later
#include "RendererDrawable.h"

namespace
{

// Draws rectangles by adding a path and then filling, stroking or clipping with it, between a save
// and a restore of the cairo state.
void addRectangle(cairo_t* context, const QRectF& rect)
{
    cairo_rectangle(context, rect.x(), rect.y(), rect.width(), rect.height());
}

} // namespace

void RendererDrawable::fill(const QRectF& rect, cairo_operator_t blendMode) const
{
    cairo_save(m_context);
    cairo_set_operator(m_context, blendMode);
    addRectangle(m_context, rect);
    // The path is not part of the saved state: one the caller has already begun is filled and
    // cleared too.
    cairo_fill(m_context);
    cairo_restore(m_context);
}

void RendererDrawable::stroke(const QRectF& rect, cairo_operator_t blendMode) const
{
    // Normalizing first turns negative sizes positive, so that the inset shrinks the rectangle: 10
    // by 4 at (0, 0) becomes 9 by 3 at (0.5, 0.5).
    const QRectF inset = rect.normalized().adjusted(0.5, 0.5, -0.5, -0.5);
    if (inset.width() < 0 || inset.height() < 0)
        return;
    cairo_save(m_context);
    cairo_set_operator(m_context, blendMode);
    addRectangle(m_context, inset);
    cairo_stroke(m_context);
    cairo_restore(m_context);
}

void RendererDrawable::clip(const QRectF& rect) const
{
    cairo_save(m_context);
    addRectangle(m_context, rect);
    cairo_clip(m_context);
    cairo_restore(m_context);
}
