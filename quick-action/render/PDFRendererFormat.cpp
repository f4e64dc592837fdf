// SPDX-License-Identifier: GPL-3.0-or-later
#include "PDFRendererFormat.h"

#include <utility>

#include "RendererConcepts.h"

// Builds the format values: the default and the form without bounds both go through the
// constructor that takes bounds, and the assertion stops the build if the type no longer meets the
// concept.
static_assert(RendererFormat<PDFRendererFormat>);

PDFRendererFormat PDFRendererFormat::defaultFormat() { return PDFRendererFormat(QRectF(0, 0, 612, 792), {}, false); }

PDFRendererFormat::PDFRendererFormat(QVariantMap documentInfo, bool flipped)
    : PDFRendererFormat(QRectF(), std::move(documentInfo), flipped)
{
}

PDFRendererFormat::PDFRendererFormat(const QRectF& bounds, QVariantMap documentInfo, bool flipped)
    : m_bounds(bounds)
    , m_documentInfo(std::move(documentInfo))
    , m_flipped(flipped)
{
}
