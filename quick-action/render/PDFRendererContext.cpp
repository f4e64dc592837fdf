// SPDX-License-Identifier: GPL-3.0-or-later
#include "PDFRendererContext.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include <cairo-pdf.h>

#include "RendererConcepts.h"
#include "PdfInfoKeys.h"
#include "foundation/system/DiagnosticPrint.h"
#include "foundation/url/Url.h"

static_assert(RendererContext<PDFRendererContext>);

namespace
{

// cairo 1.16 writes link targets and destination names into the PDF without
// escaping them, so a ")" or "\" would end a PDF string early and let the
// rest be read as PDF syntax, and a non-ASCII name is written one way in the
// name tree and another in its links. Bytes outside printable ASCII, those
// characters, the quote that ends an attribute value and (when percent is
// true) "%" itself become %XX: links and names stay plain ASCII, and two
// different names never meet.
QString pdfSafe(const QByteArray& text, bool percent)
{
    QString safe;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unsafe
            = byte < 0x20 || byte > 0x7e || c == '(' || c == ')' || c == '\\' || c == '\'' || (percent && c == '%');
        if (unsafe) {
            safe += QStringLiteral("%%1").arg(uint(byte), 2, 16, QLatin1Char('0')).toUpper();
        } else {
            safe += QLatin1Char(c);
        }
    }
    return safe;
}

QString destinationName(const QString& name) { return pdfSafe(name.toUtf8(), true); }

QString number(double value) { return QString::number(value, 'f', 4); }

} // namespace

PDFRendererContext::PDFRendererContext(cairo_t* context, cairo_surface_t* surface, PDFRendererFormat format)
    : RendererDrawable(context)
    , m_format(std::move(format))
    , m_surface(surface)
    , m_pdfContextBounds(m_format.bounds())
{
    // The state each page starts with; cairo's own line width is 2.
    cairo_set_line_width(context, 1.0);
    cairo_save(context);
    // Drawing before the first page is kept in a group that the first page
    // gets: setting a page's size, which beginPage does, makes cairo discard
    // what the surface has recorded for it.
    applyPageSpace(m_format.bounds());
    cairo_push_group(context);
    m_collectsBeforeFirstPage = true;
}

void PDFRendererContext::beginPage() { beginPage(m_format.bounds(), {}); }

void PDFRendererContext::beginPage(const QRectF& bounds, const QVariantMap& pageInfo)
{
    QVariantMap info = pageInfo;
    info.insert(PdfInfoKeys::mediaBox, bounds);
    for (auto it = info.cbegin(); it != info.cend(); ++it) {
        if (it.key() != PdfInfoKeys::mediaBox)
            DiagnosticPrint::line(QStringLiteral("[warning] PDF page information not written: ") + it.key());
    }
    const QRectF mediaBox = info.value(PdfInfoKeys::mediaBox).toRectF();

    cairo_t* context = cgContext();
    cairo_pattern_t* beforeFirstPage = nullptr;
    if (m_collectsBeforeFirstPage) {
        beforeFirstPage = cairo_pop_group(context);
        m_collectsBeforeFirstPage = false;
    }
    if (m_hasOpenPage)
        cairo_show_page(context);
    cairo_pdf_surface_set_size(m_surface, mediaBox.width(), mediaBox.height());
    m_hasOpenPage = true;
    m_hasPages = true;
    m_pageKeepsTags = false;

    cairo_restore(context);
    cairo_save(context);
    if (beforeFirstPage) {
        // Under the transformation it was drawn with, so that it lands where
        // it was drawn on the device: from the page's top-left corner.
        applyPageSpace(m_format.bounds());
        cairo_set_source(context, beforeFirstPage);
        cairo_paint(context);
        cairo_pattern_destroy(beforeFirstPage);
        cairo_restore(context);
        cairo_save(context);
    }
    applyPageSpace(mediaBox);
}

void PDFRendererContext::applyPageSpace(const QRectF& mediaBox)
{
    cairo_t* context = cgContext();
    // PDF space: y grows up from the media box's bottom-left corner.
    cairo_matrix_t pdfSpace;
    cairo_matrix_init(&pdfSpace, 1, 0, 0, -1, -mediaBox.x(), mediaBox.y() + mediaBox.height());
    cairo_set_matrix(context, &pdfSpace);
    if (m_format.isFlipped()) {
        cairo_matrix_t flip;
        cairo_matrix_init(&flip, 1, 0, 0, -1, 0, m_format.bounds().height());
        cairo_transform(context, &flip);
    }
}

void PDFRendererContext::setURL(const Url& url, const QRectF& rect)
{
    const QString target = pdfSafe(url.toQUrl().toEncoded(QUrl::FullyEncoded), false);
    tag(CAIRO_TAG_LINK, QStringLiteral("uri='%1' rect=%2").arg(target, deviceRect(rect)));
}

void PDFRendererContext::addDestination(const QString& name, const QPointF& point)
{
    double x = point.x();
    double y = point.y();
    cairo_user_to_device(cgContext(), &x, &y);
    tag(CAIRO_TAG_DEST, QStringLiteral("name='%1' x=%2 y=%3").arg(destinationName(name), number(x), number(y)));
}

void PDFRendererContext::setDestinationWithName(const QString& name, const QRectF& rect)
{
    tag(CAIRO_TAG_LINK, QStringLiteral("dest='%1' rect=%2").arg(destinationName(name), deviceRect(rect)));
}

bool PDFRendererContext::endDocument()
{
    if (m_hasOpenPage)
        cairo_show_page(cgContext());
    m_hasOpenPage = false;
    return m_hasPages;
}

QString PDFRendererContext::deviceRect(const QRectF& rect) const
{
    std::array<QPointF, 4> corners = { rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight() };
    for (QPointF& corner : corners) {
        double x = corner.x();
        double y = corner.y();
        cairo_user_to_device(cgContext(), &x, &y);
        corner = QPointF(x, y);
    }
    const auto [left, right] = std::minmax({ corners[0].x(), corners[1].x(), corners[2].x(), corners[3].x() });
    const auto [top, bottom] = std::minmax({ corners[0].y(), corners[1].y(), corners[2].y(), corners[3].y() });
    return QStringLiteral("[%1 %2 %3 %4]").arg(number(left), number(top), number(right - left), number(bottom - top));
}

void PDFRendererContext::tag(const char* name, const QString& attributes)
{
    if (!m_hasOpenPage)
        return;
    keepPageTags();
    const QByteArray text = attributes.toUtf8();
    cairo_tag_begin(cgContext(), name, text.constData());
    cairo_tag_end(cgContext(), name);
}

// cairo writes a page's links and destinations only while writing what was
// drawn on it, so a page that holds nothing else would lose them. One fully
// transparent pixel at the page's corner counts as drawing and shows nothing.
void PDFRendererContext::keepPageTags()
{
    if (m_pageKeepsTags)
        return;
    m_pageKeepsTags = true;
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> pixel(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1), &cairo_surface_destroy);
    // Marked as written, so that cairo does not skip it as empty.
    cairo_surface_mark_dirty(pixel.get());
    cairo_t* context = cgContext();
    cairo_save(context);
    cairo_identity_matrix(context);
    cairo_reset_clip(context);
    cairo_set_operator(context, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(context, pixel.get(), 0, 0);
    cairo_paint(context);
    cairo_restore(context);
}
