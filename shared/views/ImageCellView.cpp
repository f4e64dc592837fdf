// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/ImageCellView.h"

#include <utility>

#include <QPainter>

#include "foundation/files/UrlOpening.h"
#include "views/ThumbnailCache.h"

ImageCellView::ImageCellView(ImgTaskVM imgTask, double imgWH, double imgCorner)
    : m_imgTask(std::move(imgTask))
    , m_imgWH(imgWH)
    , m_imgCorner(imgCorner)
{
}

const Url& ImageCellView::shownURL() const
{
    const std::optional<Url>& result = m_imgTask.resultImgURL();
    return result ? *result : m_imgTask.srcImgURL();
}

void ImageCellView::paint(QPainter& painter, const QPointF& topLeft, ThumbnailCache& thumbnails) const
{
    const QImage thumbnail = thumbnails.thumbnail(shownURL());
    if (thumbnail.isNull())
        return;
    const QRectF square(topLeft, QSizeF(m_imgWH, m_imgWH));
    // The cache gives the picture's centre square, so drawing it into the
    // square is the aspect fill; a textured rounded shape keeps the corners
    // antialiased (a clip would not).
    QBrush picture(thumbnail);
    picture.setTransform(QTransform::fromTranslate(square.x(), square.y())
                             .scale(m_imgWH / thumbnail.width(), m_imgWH / thumbnail.height()));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(picture);
    painter.drawRoundedRect(square, m_imgCorner, m_imgCorner);
    painter.restore();
}

void ImageCellView::open() const { UrlExt::useSystemAppOpen(shownURL()); }
