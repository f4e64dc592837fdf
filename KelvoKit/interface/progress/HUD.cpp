// SPDX-License-Identifier: GPL-3.0-or-later
#include "HUD.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "interface/theme/AppearanceExt.h"
#include "interface/modifiers/GlowLayer.h"
#include "interface/progress/HUDManager.h"
#include "interface/progress/ProgressSpinner.h"
#include "interface/modifiers/ViewModifiers.h"

namespace
{

// Measures, places and paints the overlay panel with its shadow, spinner and message. refresh()
// must run first: it takes the message and the width limit, from which contentSize() and
// sizeHint() derive the widget's size. panelRect(), messageRect() and placeSpinner() then work
// back inward from that size, so all of them have to use the same margins, paddings and spacings.
// The text flags here are shared by measuring and drawing, so that lines wrap alike in both. Taps
// go to the manager, which announces the change; the panel never hides itself.
constexpr int messageFlags = Qt::AlignCenter | Qt::TextWordWrap;

// Alpha is kept, so a translucent colour stays just as translucent: (0, 0, 0, 200) becomes (255,
// 255, 255, 200).
QColor inverted(const QColor& color)
{
    return QColor(255 - color.red(), 255 - color.green(), 255 - color.blue(), color.alpha());
}

// Paddings are rounded before they are doubled, so both sides stay equal: 7.5 gives 8 + 8 = 16,
// not 15.
int rounded(double value) { return int(std::lround(value)); }

} // namespace

// The spinner's initialiser reads m_options, not the parameter, which has been moved from by then.
// This relies on m_options being declared before m_spinner.
HUD::HUD(HUDManager* manager, HUDOptions options, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_options(std::move(options))
    , m_spinner(new ProgressSpinner(
          m_options.isVertical ? ProgressSpinner::ControlSize::regular : ProgressSpinner::ControlSize::small, this))
{
    setObjectName(QStringLiteral("hud"));
    // The shadow's room and the rounded corners are not filled by this widget, so what lies below
    // shows there.
    setAttribute(Qt::WA_NoSystemBackground);
    if (m_options.isVertical) {
        m_spinner->setColor(Color(NSColor::white()));
    } else {
        // The small spinner keeps the theme's text colour in the dark theme
        // and shows it inverted in the light one.
        m_spinner->setColor(Color(NSColor::dynamic([this] {
            const QColor text = palette().color(QPalette::WindowText);
            return NSColor::fromQColor(AppearanceExt::isLightModeNow() ? inverted(text) : text);
        })));
    }
}

// The larger offset is added on all sides, whatever its direction, which keeps the panel centred
// in the widget: an offset of (0, -2.5) adds 3 to each side.
int HUD::shadowMargin() const
{
    const double offset = std::max(std::abs(m_options.shadowOffset.width()), std::abs(m_options.shadowOffset.height()));
    return GlowLayer::margin(m_options.shadowRadius) + int(std::ceil(offset));
}

bool HUD::showsSpinner() const { return m_manager && m_manager->showsProgress() && m_options.showsProgressView; }

QColor HUD::messageColor() const
{
    const QColor color = m_options.foregroundColor.toQColor();
    return m_options.isVertical ? inverted(color) : color;
}

void HUD::refresh(int maximumWidth)
{
    m_message = m_manager ? m_manager->message() : QString();
    m_maximumWidth = maximumWidth;
    m_spinner->setVisible(showsSpinner());
    m_shadowAlpha = QImage();
    // sizeHint() reads the message and the width limit, so both have to be assigned before this
    // line.
    resize(sizeHint());
    // Needed besides resizeEvent(): resize() sends no event when the size stays the same, and a
    // hidden widget gets its event only when shown.
    placeSpinner();
    update();
}

QSize HUD::contentSize() const
{
    // What the text cannot use of the width: with a margin of 20 and a padding of 16 this is 72,
    // so a limit of 300 wraps the text at 228.
    const int frame = 2 * shadowMargin() + 2 * rounded(m_options.horizontalPadding);
    const int textWidth = std::max(1, m_maximumWidth - frame);
    // The height of 100000 leaves the number of wrapped lines practically unbounded. An empty
    // message takes no room, and the spacing below is dropped with it.
    const QSize text = m_message.isEmpty()
        ? QSize(0, 0)
        : QFontMetrics(m_options.font).boundingRect(QRect(0, 0, textWidth, 100000), messageFlags, m_message).size();
    if (!showsSpinner())
        return text;
    const QSize spinner = m_spinner->sizeHint();
    // With a message of 120 x 17, the column with its 32 pixel spinner measures 120 x 57, and the
    // row with its 16 pixel spinner 140 x 17.
    if (m_options.isVertical) {
        const int spacing = m_message.isEmpty() ? 0 : verticalSpacing;
        return { std::max(spinner.width(), text.width()), spinner.height() + spacing + text.height() };
    }
    const int spacing = m_message.isEmpty() ? 0 : horizontalSpacing;
    return { spinner.width() + spacing + text.width(), std::max(spinner.height(), text.height()) };
}

// Content of 140 x 17 with paddings of 16 and 10 and a margin of 20 gives 212 x 77, of which
// panelRect() keeps 172 x 37.
QSize HUD::sizeHint() const
{
    const QSize content = contentSize();
    const int margin = shadowMargin();
    return { content.width() + 2 * rounded(m_options.horizontalPadding) + 2 * margin,
        content.height() + 2 * rounded(m_options.verticalPadding) + 2 * margin };
}

QRect HUD::panelRect() const
{
    const int margin = shadowMargin();
    return rect().adjusted(margin, margin, -margin, -margin);
}

QRect HUD::messageRect() const
{
    const QRect content = panelRect().adjusted(rounded(m_options.horizontalPadding),
        rounded(m_options.verticalPadding),
        -rounded(m_options.horizontalPadding),
        -rounded(m_options.verticalPadding));
    if (!showsSpinner())
        return content;
    const QSize spinner = m_spinner->sizeHint();
    if (m_options.isVertical)
        return content.adjusted(0, spinner.height() + verticalSpacing, 0, 0);
    return content.adjusted(spinner.width() + horizontalSpacing, 0, 0, 0);
}

void HUD::placeSpinner()
{
    const QRect content = panelRect().adjusted(rounded(m_options.horizontalPadding),
        rounded(m_options.verticalPadding),
        -rounded(m_options.horizontalPadding),
        -rounded(m_options.verticalPadding));
    const QSize spinner = m_spinner->sizeHint();
    // QRect::center() rounds down from the last pixel, hence the + 1: content 120 wide at x = 0
    // has its centre at 59, and 59 - 16 + 1 = 44 leaves 44 pixels on both sides of a 32 pixel
    // spinner.
    const QPoint at = m_options.isVertical ? QPoint(content.center().x() - spinner.width() / 2 + 1, content.top())
                                           : QPoint(content.left(), content.center().y() - spinner.height() / 2 + 1);
    m_spinner->setGeometry(QRect(at, spinner));
}

void HUD::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The cached shadow has the panel's old size, so the next paint must build it again.
    m_shadowAlpha = QImage();
    placeSpinner();
}

void HUD::paintShadow(QPainter& painter)
{
    // Without blur and offset the shadow would lie exactly under the panel.
    if (m_options.shadowRadius <= 0 && m_options.shadowOffset.isNull())
        return;
    const QRect panel = panelRect();
    // Only the blurred shape is cached. The colour is applied at every paint, so it can change
    // without another blur.
    if (m_shadowAlpha.isNull()) {
        QImage shape(panel.size(), QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        QPainter shapePainter(&shape);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        shapePainter.fillPath(ViewModifiers::roundedRectPath(QRectF(shape.rect()), m_options.cornerRadius), Qt::black);
        shapePainter.end();
        m_shadowAlpha = GlowLayer::blurredAlpha(shape, m_options.shadowRadius);
    }
    QImage tinted(m_shadowAlpha.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(m_options.shadowColor.toQColor());
    QPainter tint(&tinted);
    // DestinationIn keeps the fill colour and multiplies its alpha by that of the shape: 0.5 and
    // 0.5 give 0.25.
    tint.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    tint.drawImage(0, 0, m_shadowAlpha);
    tint.end();
    // The image starts this far up and left of the panel, then moves by the offset: a panel at
    // (20, 20), 17 here and an offset of (0, 3) give (3, 6).
    const int grow = GlowLayer::margin(m_options.shadowRadius);
    painter.drawImage(QPointF(panel.topLeft() - QPoint(grow, grow))
            + QPointF(m_options.shadowOffset.width(), m_options.shadowOffset.height()),
        tinted);
}

void HUD::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Has to come before the clip is set, which would cut away everything outside the panel.
    paintShadow(painter);
    const QPainterPath clip = ViewModifiers::roundedRectPath(QRectF(panelRect()), m_options.cornerRadius);
    painter.fillPath(clip, m_options.backgroundColor.toQColor());
    painter.setClipPath(clip);
    painter.setFont(m_options.font);
    painter.setPen(messageColor());
    painter.drawText(messageRect(), messageFlags, m_message);
}

bool HUD::isInPanel(const QPointF& point) const
{
    return ViewModifiers::roundedRectPath(QRectF(panelRect()), m_options.cornerRadius).contains(point);
}

void HUD::mousePressEvent(QMouseEvent* event)
{
    // The panel takes the tap; its shadow does not.
    event->setAccepted(event->button() == Qt::LeftButton && isInPanel(event->position()));
}

void HUD::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must be inside the panel too, so dragging off it before letting go cancels the
    // tap.
    if (event->button() == Qt::LeftButton && isInPanel(event->position()) && m_options.hidesOnTap && m_manager)
        m_manager->setIsPresented(false, true);
}
