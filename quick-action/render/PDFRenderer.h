// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include <cairo.h>

#include <QByteArray>
#include <QRectF>

#include "PDFRendererContext.h"
#include "PDFRendererFormat.h"

class Url;

// Runs drawing code against a cairo PDF context and gives back the
// document, in memory or as a file. The drawing code begins each page
// (PDFRendererContext); a document whose drawing began none has no pages.
// Synchronous, on the caller's thread; an exception the drawing code throws
// passes through, and nothing is written then.
class PDFRenderer final
{
public:
    using Context = PDFRendererContext;
    using Actions = std::function<void(PDFRendererContext&)>;

    static constexpr bool allowsImageOutput = false;

    // A renderer of those bounds with the format's document information and
    // flipping; without a format, no information and flipped. Throws
    // std::invalid_argument "size cannot be zero" for bounds of zero width
    // and zero height: callers pass a non-empty size.
    explicit PDFRenderer(const QRectF& bounds, const std::optional<PDFRendererFormat>& format = std::nullopt);

    const PDFRendererFormat& format() const { return m_format; }

    // Writes the document to the file, replacing it only once the whole
    // document is written. Throws RendererError(invalidURL) when the URL
    // names no file that can be written and RendererError(missingContext)
    // when no PDF context can be made for the bounds; the drawing code does
    // not run then. Throws StringError when cairo could not complete the
    // document (the drawing code left its context in an error state) and
    // FileError when the file cannot be written; the file is untouched then.
    void writePDF(const Url& url, const Actions& actions) const;
    // The document; empty data in the cases writePDF throws for.
    QByteArray pdfData(const Actions& actions) const;

private:
    struct Drawing {
        QByteArray data;
        // Why cairo could not complete the document; success when it did.
        cairo_status_t status = CAIRO_STATUS_SUCCESS;
    };

    // The document the actions draw; none when no PDF context can be made
    // for the format's bounds, and then the actions do not run.
    std::optional<Drawing> draw(const Actions& actions) const;

    PDFRendererFormat m_format;
};
