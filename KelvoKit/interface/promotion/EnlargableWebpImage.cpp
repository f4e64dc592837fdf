// SPDX-License-Identifier: GPL-3.0-or-later
#include "EnlargableWebpImage.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "foundation/system/DesktopOpener.h"
#include "foundation/text/LibraryBundle.h"
#include "interface/symbols/Symbols.h"

namespace
{

// Shows a bundled picture scaled into its widget and opens the picture's file on a click. The
// ratio from heightOverWidth feeds both the heights reported to the layout and the rectangle
// painted, so the two agree. A press merely arms m_pressed; the release decides whether it was a
// click.
const QString pictureType = QStringLiteral("webp");
// The width a row asks for each picture before the layout shares it out.
constexpr int hintWidth = 160;
constexpr int minimumPictureWidth = 32;

} // namespace

EnlargableWebpImage::EnlargableWebpImage(const QString& imgName, QWidget* parent)
    : QWidget(parent)
    , m_imgName(imgName)
    , m_image(ViewImage::moduelFileName(imgName, pictureType))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

EnlargableWebpImage::~EnlargableWebpImage() = default;

double EnlargableWebpImage::heightOverWidth() const
{
    // An empty size would make the division below meaningless, and pictureRect divides by this
    // result, so such a picture counts as square.
    const QSizeF size = m_image.pointSize();
    if (m_image.isSymbol() || size.isEmpty())
        return 1;
    return size.height() / size.width();
}

int EnlargableWebpImage::heightForWidth(int width) const
{
    return static_cast<int>(std::lround(width * heightOverWidth()));
}

QSize EnlargableWebpImage::sizeHint() const { return { hintWidth, heightForWidth(hintWidth) }; }

QSize EnlargableWebpImage::minimumSizeHint() const
{
    return { minimumPictureWidth, heightForWidth(minimumPictureWidth) };
}

QRectF EnlargableWebpImage::pictureRect() const
{
    const QRectF bounds = rect();
    if (bounds.isEmpty())
        return {};
    const double ratio = heightOverWidth();
    // Tries the full width first. With a ratio of 0.5 in a 200 by 80 view that gives 200 by 100,
    // too tall, so the height leads instead: 80 / 0.5 = 160 wide, leaving 20 free at each side.
    QSizeF size(bounds.width(), bounds.width() * ratio);
    if (size.height() > bounds.height())
        size = QSizeF(bounds.height() / ratio, bounds.height());
    QRectF fitted(QPointF(), size);
    fitted.moveCenter(bounds.center());
    return fitted;
}

void EnlargableWebpImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target = pictureRect();
    if (m_image.isSymbol()) {
        Symbols::paint(painter, target, m_image.symbolName(), palette().color(QPalette::PlaceholderText));
        return;
    }
    QPainterPath rounded;
    rounded.addRoundedRect(target, cornerRadius, cornerRadius);
    painter.setClipPath(rounded);
    painter.drawImage(target, m_image.picture());
}

void EnlargableWebpImage::mousePressEvent(QMouseEvent* event)
{
    // A press of another button disarms a click begun with the left one.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void EnlargableWebpImage::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the pressed widget even when the pointer has left it, so dragging
    // off the picture cancels the click.
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (!clicked)
        return;
    // Looked up again at the click: a file gone since does nothing.
    if (const auto file = libraryBundle().url(m_imgName, pictureType))
        Desktop::opener()->openUrl(file->toQUrl());
}
