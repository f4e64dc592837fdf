// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageRendererContext.h"

#include <QImage>

#include "RendererConcepts.h"

// Gives drawing code its cairo context and reads the bitmap behind it back as an image. The pixels
// are reached through the context's target surface, so currentImage() can be called in the middle
// of drawing as well as at its end, where ImageRenderer::image() takes its result.
static_assert(RendererContext<ImageRendererContext>);

ImageRendererContext::ImageRendererContext(cairo_t* context, const ImageRendererFormat& format)
    : RendererDrawable(context)
    , m_format(format)
{
}

Image ImageRendererContext::currentImage() const
{
    const QSizeF size = m_format.bounds().size();
    cairo_surface_t* bitmap = cairo_get_target(cgContext());
    if (cairo_surface_get_type(bitmap) != CAIRO_SURFACE_TYPE_IMAGE)
        return Image::withSize(size);
    // cairo may still hold pending drawing; it must be flushed before the memory is read directly.
    cairo_surface_flush(bitmap);
    const unsigned char* pixels = cairo_image_surface_get_data(bitmap);
    const int width = cairo_image_surface_get_width(bitmap);
    const int height = cairo_image_surface_get_height(bitmap);
    if (!pixels || width <= 0 || height <= 0)
        return Image::withSize(size);
    // cairo's ARGB32 is Qt's premultiplied ARGB32: both are native-endian words.
    const QImage view(
        pixels, width, height, cairo_image_surface_get_stride(bitmap), QImage::Format_ARGB32_Premultiplied);
    // The size is passed in points because the bitmap's sides were rounded up.
    return Image(Image::fromQImage(view).pixels(), size);
}
