// SPDX-License-Identifier: GPL-3.0-or-later
#include "PDFRenderer.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include <cairo-pdf.h>

#include <QFileInfo>
#include <QSaveFile>

#include "EmptyPdfDocument.h"
#include "PdfInfoKeys.h"
#include "RendererConcepts.h"
#include "RendererError.h"
#include "foundation/files/FileError.h"
#include "foundation/system/StringError.h"
#include "foundation/url/Url.h"

// Runs drawing code against a cairo PDF surface that streams its output into a byte array. draw()
// does this for both public methods, which differ in how they report failure: writePDF() throws,
// pdfData() returns empty data. The document information is set before the drawing code runs, and
// the bytes are complete only once the last page is ended and the surface finished.
static_assert(Renderer<PDFRenderer>);

namespace
{

using SurfaceHandle = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using ContextHandle = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// cairo calls this with one chunk of output at a time; closure is the QByteArray given when the
// surface was created.
cairo_status_t appendToData(void* closure, const unsigned char* bytes, unsigned int length)
{
    static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(bytes), qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

cairo_pdf_metadata_t metadataKind(const QString& key)
{
    if (key == PdfInfoKeys::title)
        return CAIRO_PDF_METADATA_TITLE;
    if (key == PdfInfoKeys::author)
        return CAIRO_PDF_METADATA_AUTHOR;
    if (key == PdfInfoKeys::subject)
        return CAIRO_PDF_METADATA_SUBJECT;
    if (key == PdfInfoKeys::keywords)
        return CAIRO_PDF_METADATA_KEYWORDS;
    // Every key not matched above ends up as the creator, so a further kind of entry needs its own
    // case.
    return CAIRO_PDF_METADATA_CREATOR;
}

} // namespace

// Only the information and the flipping come from the format; its own bounds are ignored in favour
// of the bounds argument.
PDFRenderer::PDFRenderer(const QRectF& bounds, const std::optional<PDFRendererFormat>& format)
    : m_format(bounds, format ? format->documentInfo() : QVariantMap(), format ? format->isFlipped() : true)
{
    if (bounds.width() == 0 && bounds.height() == 0)
        throw std::invalid_argument("size cannot be zero");
}

void PDFRenderer::writePDF(const Url& url, const Actions& actions) const
{
    if (!url.isFileURL() || url.hasDirectoryPath() || QFileInfo(url.path()).isDir())
        throw RendererError(RendererError::Case::invalidURL);
    QSaveFile file(url.path());
    // Opened before drawing, so an unwritable destination is reported without running the actions.
    // QSaveFile writes to a temporary file, and leaving by an exception before commit() discards
    // it.
    if (!file.open(QIODevice::WriteOnly))
        throw RendererError(RendererError::Case::invalidURL);

    const std::optional<Drawing> drawing = draw(actions);
    if (!drawing)
        throw RendererError(RendererError::Case::missingContext);
    if (drawing->status != CAIRO_STATUS_SUCCESS) {
        throw StringError(
            QStringLiteral("The PDF document “%1” couldn’t be drawn: %2.")
                .arg(url.lastPathComponent(), QString::fromUtf8(cairo_status_to_string(drawing->status))));
    }
    // A short write counts as a failure as well; commit() is what puts the new document in the old
    // one's place.
    if (file.write(drawing->data) != drawing->data.size() || !file.commit())
        throw FileError::failed(QStringLiteral("save"), url.path(), file.errorString());
}

QByteArray PDFRenderer::pdfData(const Actions& actions) const
{
    const std::optional<Drawing> drawing = draw(actions);
    return drawing && drawing->status == CAIRO_STATUS_SUCCESS ? drawing->data : QByteArray();
}

std::optional<PDFRenderer::Drawing> PDFRenderer::draw(const Actions& actions) const
{
    const QRectF bounds = m_format.bounds();
    // Catches infinite and NaN sides before cairo sees them.
    if (!std::isfinite(bounds.width()) || !std::isfinite(bounds.height()))
        return std::nullopt;
    // Declared before the surface: the surface appends to it until destroyed.
    Drawing drawing;
    const SurfaceHandle surface(
        cairo_pdf_surface_create_for_stream(&appendToData, &drawing.data, bounds.width(), bounds.height()),
        &cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    const ContextHandle context(cairo_create(surface.get()), &cairo_destroy);
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;

    const auto entries = PdfInfoKeys::documentEntries(m_format.documentInfo());
    for (const auto& [key, value] : entries)
        cairo_pdf_surface_set_metadata(surface.get(), metadataKind(key), value.toUtf8().constData());

    PDFRendererContext rendererContext(context.get(), surface.get(), m_format);
    actions(rendererContext);
    // Ends the page still open, so it must come before the surface is finished.
    const bool hasPages = rendererContext.endDocument();

    // Read before finishing, so that an error from the drawing code is the one reported; the
    // surface's status counts only when the context had none.
    drawing.status = cairo_status(context.get());
    // Makes cairo write the rest of the document through appendToData(). Without it the data would
    // still be incomplete when it is returned.
    cairo_surface_finish(surface.get());
    if (drawing.status == CAIRO_STATUS_SUCCESS)
        drawing.status = cairo_surface_status(surface.get());
    // Replaces all of cairo's output, with the same information entries. The status is kept, so a
    // failed drawing without pages is still reported as failed.
    if (!hasPages)
        drawing.data = EmptyPdfDocument::data(entries);
    return drawing;
}
