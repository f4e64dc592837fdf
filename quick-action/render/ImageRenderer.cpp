// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageRenderer.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "RendererConcepts.h"
#include "RendererExt.h"

// Draws through cairo into a bitmap in memory and hands the result out as an image or as encoded
// data. image() does the work: it sizes the bitmap from the format's bounds, sets up the
// coordinate system, runs the drawing code and lets the ImageRendererContext copy the pixels out.
// pngData() and jpegData() encode what image() returns. A cairo failure is not thrown but comes
// back as an image that has the size and no pixels.
static_assert(Renderer<ImageRenderer>);

namespace
{

using SurfaceHandle = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using ContextHandle = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// The largest side of a cairo bitmap.
constexpr double maxSide = 32767;

// Pixels for a side of that many points: rounded up, so nothing drawn inside
// the size is cut off; none when cairo cannot make such a bitmap.
std::optional<int> pixelSide(double points)
{
    const double pixels = std::ceil(points);
    // Written as a negated range so that NaN, which fails every comparison, is rejected too. The
    // test follows the rounding: 100.2 gives 101, while 32766.5 gives 32767 and still fits.
    if (!(pixels >= 0 && pixels <= maxSide))
        return std::nullopt;
    return int(pixels);
}

ImageRendererFormat formatFor(const QSizeF& size, const std::optional<ImageRendererFormat>& format)
{
    ImageRendererFormat result
        = format ? *format : ImageRendererFormat(false, RendererExt::scale(RendererExt::mainScreen()), false);
    // The renderer's size replaces whatever bounds the caller's format carried.
    result.setBounds(QRectF(QPointF(0, 0), size));
    return result;
}

} // namespace

ImageRenderer::ImageRenderer(const QSizeF& size, const std::optional<ImageRendererFormat>& format)
    : m_format(formatFor(size, format))
{
    // Only a size with both sides zero is refused.
    if (size.width() == 0 && size.height() == 0)
        throw std::invalid_argument("size cannot be zero");
}

ImageRenderer::ImageRenderer(const QRectF& bounds)
    : ImageRenderer(bounds.size())
{
}

Image ImageRenderer::image(const Actions& actions) const
{
    const QSizeF size = m_format.bounds().size();
    const std::optional<int> width = pixelSide(size.width());
    const std::optional<int> height = pixelSide(size.height());
    if (!width || !height)
        return Image::withSize(size);
    const SurfaceHandle bitmap(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, *width, *height), &cairo_surface_destroy);
    const ContextHandle context(cairo_create(bitmap.get()), &cairo_destroy);
    // cairo_create() returns a context in an error state rather than null, also when the surface
    // itself failed, so this one check covers both steps.
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS)
        return Image::withSize(size);

    // cairo's own line width is 2; bitmaps start with one-point lines.
    cairo_set_line_width(context.get(), 1.0);
    // cairo's y grows down from the top, so the unflipped case needs the mirror y' = height - y.
    // With a height of 100, y = 0 lands on the bottom edge and y = 100 on the top.
    if (!m_format.isFlipped()) {
        cairo_matrix_t flip;
        cairo_matrix_init(&flip, 1, 0, 0, -1, 0, size.height());
        cairo_transform(context.get(), &flip);
    }
    ImageRendererContext rendererContext(context.get(), m_format);
    actions(rendererContext);
    // A cairo context keeps its first error, so one check here catches a failure at any point of
    // the drawing.
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS)
        return Image::withSize(size);
    return rendererContext.currentImage();
}

std::optional<QByteArray> ImageRenderer::pngData(const Actions& actions) const
{
    return RendererExt::png(image(actions));
}

std::optional<QByteArray> ImageRenderer::jpegData(double withCompressionQuality, const Actions& actions) const
{
    return RendererExt::jpg(image(actions), withCompressionQuality);
}
