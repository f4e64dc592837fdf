// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageView.h"

#include <cmath>

#include <QFileInfo>
#include <QPainter>

#include "foundation/image/ImageIO.h"
#include "interface/symbols/Symbols.h"

namespace
{

// The picture of a large file for a view, decoded on a worker.
ViewImage decodedForView(const Url& url)
{
    std::optional<Image> image = Image::contentsOf(url);
    if (!image)
        return {};
    const QSizeF pixels = image->sizeReal();
    // The side values are shared by every copy of the caller's URL.
    Url recorded = url;
    recorded.setNsImageWidth(pixels.width());
    recorded.setNsImageHeight(pixels.height());
    const QSizeF pointSize = image->size();
    QImage picture = image->toQImage();
    // Lets go of the Image before scaling, so it is not held while the smaller copy is made.
    image.reset();
    // A 6000x3000 picture becomes 2048x1024. The point size was read before and stays as it was,
    // so layout does not depend on this reduction.
    if (picture.width() > ImageView::maxWorkerSide || picture.height() > ImageView::maxWorkerSide) {
        picture = picture.scaled(
            ImageView::maxWorkerSide, ImageView::maxWorkerSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return ViewImage(std::move(picture), pointSize);
}

} // namespace

ImageView::ImageView(QWidget* parent)
    : QWidget(parent)
{
    // One thread means decodes run one after another: a new one waits for a cancelled one still at
    // work, and two large pictures are not decoded at once.
    m_decoder.setMaxThreadCount(1);
}

ImageView::ImageView(ViewImage image, QWidget* parent)
    : ImageView(parent)
{
    m_image = std::move(image);
}

ImageView::~ImageView()
{
    // The flag goes up before the wait, so a decode not yet begun returns at its first check. One
    // already reading its file finishes that first, and the destructor waits for it.
    if (m_decode)
        m_decode->cancelled = true;
    m_decoder.waitForDone();
}

void ImageView::setImage(ViewImage image)
{
    m_image = std::move(image);
    updateGeometry();
    update();
}

void ImageView::setLocal(const std::optional<Url>& url)
{
    // Done for every call, also one without a URL, so an older decode cannot replace what is set
    // now.
    if (m_decode) {
        m_decode->cancelled = true;
        m_decode.reset();
    }
    std::optional<QSize> pixels;
    if (url && url->isFileURL() && QFileInfo(url->path()).isFile())
        pixels = ImageIO::readPixelSize(*url);
    // Without a readable pixel size the direct path is taken, which covers no URL, a URL that is
    // no file and an unreadable picture. 1024x1024 is exactly the limit and is read at once;
    // 1025x1024 goes to the worker. The product is 64-bit because large sides would overflow an
    // int.
    if (!pixels || qint64(pixels->width()) * pixels->height() <= syncDecodePixels) {
        setImage(ViewImage::local(url));
        emit imageLoaded();
        return;
    }
    setImage({});
    startDecode(*url);
}

void ImageView::startDecode(const Url& url)
{
    // The worker holds its own reference, so it can still read the flag after the view has dropped
    // or replaced m_decode.
    auto decode = std::make_shared<Decode>();
    m_decode = decode;
    m_decoder.start([this, decode, url] {
        if (decode->cancelled)
            return;
        ViewImage image = decodedForView(url);
        if (decode->cancelled)
            return;
        // The destructor waits for this worker, so the view is alive here;
        // a call still queued when it goes is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, decode, image] { finishDecode(decode, image); }, Qt::QueuedConnection);
    });
}

void ImageView::finishDecode(const std::shared_ptr<Decode>& decode, const ViewImage& image)
{
    // A result may already be queued when its decode is cancelled, too late for the worker's
    // checks. Comparing the pointers drops it.
    if (decode != m_decode)
        return;
    // Cleared before the signal: a slot that calls setLocal() starts a new decode, which a later
    // reset would throw away.
    m_decode.reset();
    setImage(image);
    emit imageLoaded();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    update();
}

void ImageView::setForegroundColor(std::optional<Color> color)
{
    m_foreground = std::move(color);
    update();
}

ImageView* ImageView::fitIcon(double size) { return fitIcon(size, size); }

ImageView* ImageView::fitIcon(double w, double h)
{
    setContentMode(ContentMode::fit);
    setFixedSize(int(std::lround(w)), int(std::lround(h)));
    return this;
}

ImageView* ImageView::resizeFill()
{
    setContentMode(ContentMode::fill);
    return this;
}

ImageView* ImageView::flipH()
{
    // Replaces any mode set before, so in a chain with fitIcon() or resizeFill() the last call
    // decides the mode. The mirror flag is set, not toggled; a second call changes nothing.
    setContentMode(ContentMode::stretch);
    m_mirrorH = true;
    return this;
}

ImageView* ImageView::flipV()
{
    setContentMode(ContentMode::stretch);
    m_mirrorV = true;
    return this;
}

QSize ImageView::sizeHint() const
{
    if (m_image.isSymbol())
        return { 16, 16 };
    return m_image.pointSize().toSize();
}

QRectF ImageView::pictureRect() const
{
    const QRectF bounds = rect();
    QSizeF size = m_image.pointSize();
    switch (m_mode) {
    case ContentMode::stretch:
        return bounds;
    case ContentMode::fit:
        // For a 400x200 picture in a 100x100 view, fit gives 100x50 and fill gives 200x100, which
        // starts at x = -50 once centred.
        size.scale(bounds.size(), Qt::KeepAspectRatio);
        break;
    case ContentMode::fill:
        size.scale(bounds.size(), Qt::KeepAspectRatioByExpanding);
        break;
    case ContentMode::natural:
        break;
    }
    QRectF placed(QPointF(), size);
    placed.moveCenter(bounds.center());
    return placed;
}

void ImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isEmpty())
        return;
    QPainter painter(this);
    // Cuts off what fill, or a natural picture larger than the view, would draw outside.
    painter.setClipRect(rect());
    if (m_mirrorH || m_mirrorV) {
        const QPointF centre = QRectF(rect()).center();
        // Mirrors about the centre: in a view 100 wide, x = 10 lands at 90. Scaling by -1 alone
        // would mirror about the origin and move the picture out of view.
        painter.translate(centre);
        painter.scale(m_mirrorH ? -1.0 : 1.0, m_mirrorV ? -1.0 : 1.0);
        painter.translate(-centre);
    }
    if (m_image.isSymbol()) {
        const QColor color = m_foreground ? m_foreground->toQColor() : palette().color(QPalette::WindowText);
        Symbols::paint(painter, rect(), m_image.symbolName(), color);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), m_image.picture());
}
