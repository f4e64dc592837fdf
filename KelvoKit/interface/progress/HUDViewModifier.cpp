// SPDX-License-Identifier: GPL-3.0-or-later
#include "HUDViewModifier.h"

#include <utility>

#include <QPainter>
#include <QVBoxLayout>

#include "interface/progress/HUD.h"
#include "interface/progress/HUDManager.h"
#include "interface/modifiers/PaintedOverlay.h"

// Lays a cover and a HUD panel over a content widget and moves the panel when the manager
// announces a change. onPresentedChanged() refreshes the panel, then slideTo() either jumps or
// runs m_slide, whose values go to m_offset; placeHud() turns that offset into a position. The
// content sits in a holder, and only the holder is enabled or disabled, which leaves the content's
// own setting alone.
HUDViewModifier::HUDViewModifier(QWidget* content, HUDManager* manager, HUDOptions options, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_options(std::move(options))
    , m_contentHolder(new QWidget(this))
    , m_content(content)
    , m_hud(new HUD(manager, m_options, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_contentHolder);
    auto* holderLayout = new QVBoxLayout(m_contentHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(content);

    m_cover = new PaintedOverlay(m_contentHolder, [this](QPainter& painter, const QRect& rect) {
        painter.fillRect(rect, m_options.contentCoverColor.toQColor());
    });
    m_cover->setObjectName(QStringLiteral("hudCover"));
    m_cover->hide();
    m_hud->hide();

    m_slide.setEasingCurve(QEasingCurve::InOutQuad);
    m_slide.setDuration(slideDurationMs);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_offset = value.toDouble();
        placeHud();
    });
    if (manager) {
        connect(manager, &HUDManager::isPresentedChanged, this, &HUDViewModifier::onPresentedChanged);
        // A manager presented before this point has already sent its signal, so its state is
        // applied here.
        if (manager->isPresented())
            onPresentedChanged(true, false);
    }
}

int HUDViewModifier::hudWidthLimit() const
{
    // refresh() expects the shadow's room in its limit, so it is added back: a width of 400, a
    // padding of 16 and a margin of 20 give 368 + 40 = 408.
    return std::max(0, width() - 2 * int(m_options.hudHorizontalPadding)) + 2 * m_hud->shadowMargin();
}

void HUDViewModifier::onPresentedChanged(bool presented, bool /*animated*/)
{
    // The options' own animation setting decides for every change made
    // inside the panel, animated by its caller or not.
    m_contentHolder->setEnabled(!(m_options.disablesContent && presented));
    m_cover->setVisible(presented);
    if (presented) {
        m_hud->refresh(hudWidthLimit());
        m_hud->raise();
        // Only a hidden panel starts from the top; one caught sliding out turns back from where it
        // is.
        if (!m_hud->isVisible()) {
            m_offset = hiddenOffset;
            m_hud->show();
        }
        slideTo(m_options.slideDownOffset, false);
    } else if (m_hud->isVisible()) {
        slideTo(hiddenOffset, true);
    }
}

void HUDViewModifier::slideTo(double offset, bool hideAtEnd)
{
    m_slide.stop();
    // Drops the hide left by an interrupted slide out. Otherwise the panel would vanish at the end
    // of the next slide in.
    disconnect(&m_slide, &QVariantAnimation::finished, m_hud, nullptr);
    if (!m_options.animated || m_offset == offset) {
        m_offset = offset;
        placeHud();
        if (hideAtEnd)
            m_hud->hide();
        return;
    }
    if (hideAtEnd)
        connect(&m_slide, &QVariantAnimation::finished, m_hud, &QWidget::hide);
    m_slide.setStartValue(m_offset);
    m_slide.setEndValue(offset);
    m_slide.start();
}

void HUDViewModifier::placeHud()
{
    const int margin = m_hud->shadowMargin();
    const int x = (width() - m_hud->width()) / 2;
    // The offset is meant for the panel, not the widget around it: 12 with a margin of 20 puts the
    // widget at -8.
    m_hud->move(x, int(m_offset) - margin);
}

void HUDViewModifier::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_hud->isVisible())
        m_hud->refresh(hudWidthLimit());
    placeHud();
}

namespace ViewModifiers
{

HUDViewModifier* uses(QWidget* content, HUDManager* manager, const HUDOptions& options)
{
    return new HUDViewModifier(content, manager, options);
}

} // namespace ViewModifiers
