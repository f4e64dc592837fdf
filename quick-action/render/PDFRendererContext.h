// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include "PDFRendererFormat.h"
#include "RendererDrawable.h"

class Url;

// What PDFRenderer hands its drawing code: the cairo context of the PDF
// being drawn, the renderer's format and the page operations.
//
// No page is begun for the drawing code: it begins each page, and beginning
// one ends the page before. Each page starts with a fresh graphics state
// (one-point lines, black source, no clip) in PDF coordinates: the origin at
// the bottom left of the media box, or, for a flipped format, at the top
// left, y growing down. Drawing before the first page lands on the first,
// drawn in the coordinates of a page of the format's bounds and kept at its
// place from the top-left corner on a first page of other bounds; the
// drawing code must leave cairo's saved states balanced until then. Without
// a page begun it is dropped with the document's pages.
//
// Links and destinations take rectangles and points in the current user
// space (the transformation in force when they are set), like drawing does,
// and belong to the current page; without an open page they are not made.
//
// Lives only while the renderer draws; the renderer owns the cairo objects.
class PDFRendererContext final : public RendererDrawable
{
public:
    using Format = PDFRendererFormat;

    PDFRendererContext(cairo_t* context, cairo_surface_t* surface, PDFRendererFormat format);
    PDFRendererContext(const PDFRendererContext&) = delete;
    PDFRendererContext& operator=(const PDFRendererContext&) = delete;

    const PDFRendererFormat& format() const { return m_format; }
    // The format's bounds when drawing began.
    QRectF pdfContextBounds() const { return m_pdfContextBounds; }
    // Whether a page has been begun and not yet ended.
    bool hasOpenPage() const { return m_hasOpenPage; }

    // A page of the format's bounds.
    void beginPage();
    // A page whose media box is bounds (the MediaBox entry of pageInfo is
    // replaced by it). Other page information cannot be written: each entry
    // prints a diagnostic line.
    void beginPage(const QRectF& bounds, const QVariantMap& pageInfo);

    // Makes the rectangle a link to the URL.
    void setURL(const Url& url, const QRectF& rect);
    // Defines a destination with that name at the point.
    void addDestination(const QString& name, const QPointF& point);
    // Makes the rectangle a link to the destination with that name, on any
    // page of the document.
    void setDestinationWithName(const QString& name, const QRectF& rect);

private:
    friend class PDFRenderer;

    // Ends the open page, if any, and tells whether the document has a page.
    // Called by the renderer once the drawing code is done.
    bool endDocument();

    // The rectangle in the page's device space, as cairo's "rect" attribute.
    QString deviceRect(const QRectF& rect) const;
    // Sets the transformation of a page of that media box: PDF space, or
    // flipped with the format's height.
    void applyPageSpace(const QRectF& mediaBox);
    void tag(const char* name, const QString& attributes);
    void keepPageTags();

    PDFRendererFormat m_format;
    cairo_surface_t* m_surface;
    QRectF m_pdfContextBounds;
    bool m_hasOpenPage = false;
    bool m_pageKeepsTags = false;
    bool m_hasPages = false;
    // Drawing goes to the group of what comes before the first page.
    bool m_collectsBeforeFirstPage = false;
};
