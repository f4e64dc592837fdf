// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QVariantMap>

// How a PDF renderer draws: the document's media box (also the default box
// of each page), its document information (PdfInfoKeys) and whether drawing
// happens in a top-left origin coordinate system. A value; copies are
// independent.
class PDFRendererFormat final
{
public:
    // A US Letter page, 612 x 792 points at (0, 0), no document information,
    // not flipped.
    static PDFRendererFormat defaultFormat();

    // Bounds all zero, with that information and flipping.
    PDFRendererFormat(QVariantMap documentInfo, bool flipped);
    PDFRendererFormat(const QRectF& bounds, QVariantMap documentInfo, bool flipped);

    QRectF bounds() const { return m_bounds; }

    QVariantMap documentInfo() const { return m_documentInfo; }
    void setDocumentInfo(const QVariantMap& documentInfo) { m_documentInfo = documentInfo; }

    bool isFlipped() const { return m_flipped; }
    void setFlipped(bool flipped) { m_flipped = flipped; }

private:
    QRectF m_bounds;
    QVariantMap m_documentInfo;
    bool m_flipped = false;
};
