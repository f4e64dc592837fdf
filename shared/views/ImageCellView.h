// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>

#include "foundation/url/Url.h"
#include "pipeline/ImgTaskVM.h"

class QPainter;
class ThumbnailCache;

// The thumbnail of one row in the first column of the task table: the row's
// result when it has one, otherwise its source, filling a square of imgWH
// pixels (cropped to it) with corners of radius imgCorner. A click on it
// opens the file shown. The table's delegate makes one for the row it paints
// and draws it from the thumbnail cache, so the cell never reads a file
// itself; a file that is missing or no picture leaves the square empty.
// Main thread.
class ImageCellView final
{
public:
    ImageCellView(ImgTaskVM imgTask, double imgWH, double imgCorner);

    const ImgTaskVM& imgTask() const { return m_imgTask; }
    double imgWH() const { return m_imgWH; }
    double imgCorner() const { return m_imgCorner; }
    // The result, or the source while there is none.
    const Url& shownURL() const;

    // Draws the thumbnail into the square at topLeft; nothing while the
    // cache is still making it (it repaints the cell when it is ready).
    void paint(QPainter& painter, const QPointF& topLeft, ThumbnailCache& thumbnails) const;
    // Opens the shown file with its default application.
    void open() const;

private:
    ImgTaskVM m_imgTask;
    double m_imgWH;
    double m_imgCorner;
};
