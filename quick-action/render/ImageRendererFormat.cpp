// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageRendererFormat.h"

#include "RendererConcepts.h"
#include "RendererExt.h"

// Builds formats whose bounds stay empty until setBounds(); the default one is flipped, whereas
// ImageRenderer without a format draws unflipped.
static_assert(RendererFormat<ImageRendererFormat>);

ImageRendererFormat ImageRendererFormat::defaultFormat()
{
    return ImageRendererFormat(false, RendererExt::scale(RendererExt::mainScreen()), true);
}

ImageRendererFormat::ImageRendererFormat(bool opaque, double scale, bool flipped)
    : m_opaque(opaque)
    , m_scale(scale)
    , m_flipped(flipped)
{
}
