// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include "ImageRendererFormat.h"
#include "RendererDrawable.h"
#include "foundation/image/Image.h"

// What ImageRenderer hands its drawing code: the cairo context of the
// bitmap being drawn and the renderer's format. The bitmap has one pixel per
// point of the format's size (sides rounded up) and starts transparent; its
// origin is at the bottom left, or, for a flipped format, at the top left
// with y growing down. Lives only while the renderer draws.
class ImageRendererContext final : public RendererDrawable
{
public:
    using Format = ImageRendererFormat;

    ImageRendererContext(cairo_t* context, const ImageRendererFormat& format);
    ImageRendererContext(const ImageRendererContext&) = delete;
    ImageRendererContext& operator=(const ImageRendererContext&) = delete;

    const ImageRendererFormat& format() const { return m_format; }

    // A copy of what has been drawn so far, as an image of the format's
    // size; an image without pixels when the bitmap has none.
    Image currentImage() const;

private:
    ImageRendererFormat m_format;
};
