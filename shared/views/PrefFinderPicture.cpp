// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/PrefFinderPicture.h"

#include <QMouseEvent>
#include <QPainter>

#include "foundation/system/Bundle.h"
#include "foundation/files/UrlOpening.h"
#include "interface/modifiers/ViewModifiers.h"
#include "views/MColor.h"

namespace
{

// The width the page is laid out for when nothing is known yet.
constexpr int preferredWidth = 480;

} // namespace

// The path of a picture runs from the base name to m_image, loaded here once, and from there to
// sizing and painting; the file itself is looked up again by openFile at each click. For "AP0" the
// image is sought as "AP0.png" and the object is named "pictureAP0".
PrefFinderPicture::PrefFinderPicture(const QString& baseName, QWidget* parent)
    : QWidget(parent)
    , m_baseName(baseName)
    , m_image(ViewImage::path(baseName + QStringLiteral(".png")))
{
    setObjectName(QStringLiteral("picture") + baseName);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (hasPicture()) {
        setCursor(Qt::PointingHandCursor);
        ViewModifiers::border(this, borderWidth, MColor::borderColor());
    } else {
        // Hidden explicitly, so showing the page does not bring the view back, and a layout gives
        // a hidden widget neither room nor spacing.
        hide();
    }
}

PrefFinderPicture::~PrefFinderPicture() = default;

int PrefFinderPicture::heightForWidth(int width) const
{
    const QImage& picture = m_image.picture();
    // The check also keeps the division below from a zero width.
    if (picture.isNull() || picture.width() == 0)
        return 0;
    // A picture of 960 by 600 asks for 300 at a width of 480. The product is taken in double, so
    // the rounding happens once, at the end.
    return qRound(double(width) * picture.height() / picture.width());
}

QSize PrefFinderPicture::sizeHint() const { return { preferredWidth, heightForWidth(preferredWidth) }; }

// Zero lets a layout make the view narrower than the 480 of sizeHint; otherwise a narrow page
// would be held open by its pictures.
QSize PrefFinderPicture::minimumSizeHint() const { return { 0, 0 }; }

void PrefFinderPicture::openFile() const
{
    if (const auto file = Bundle::main().url(m_baseName, QStringLiteral("png")))
        UrlExt::useSystemAppOpen(*file);
}

void PrefFinderPicture::paintEvent(QPaintEvent*)
{
    if (!hasPicture())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Filling the view; its height follows the picture, so nothing is cut.
    const QImage& picture = m_image.picture();
    // The height was rounded to whole pixels, so the scaled picture can pass the view by a
    // fraction. A 1000 by 333 picture at width 480 gets height 160 and is drawn 480.48 wide,
    // starting at x = -0.24; the clip cuts the rest.
    const QSizeF scaled = QSizeF(picture.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    painter.setClipRect(rect());
    painter.drawImage(target, picture);
}

void PrefFinderPicture::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must still lie inside the view, so dragging off the picture before letting go
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openFile();
    QWidget::mouseReleaseEvent(event);
}
