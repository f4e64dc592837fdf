// SPDX-License-Identifier: GPL-3.0-or-later
#include "TipsPopover.h"

#include <algorithm>

#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

// Space between the anchor's lower edge and the popover.
constexpr int anchorGap = 4;

} // namespace

TipsPopover::TipsPopover(QWidget* anchor, QWidget* content)
    : QFrame(anchor, Qt::Popup)
    , m_anchor(anchor)
    , m_content(content)
{
    setObjectName(QStringLiteral("tipsPopover"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Plain);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    // Keeps the window at the layout's size hint, also when the content's hint changes while the
    // popover is open.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
}

TipsPopover::~TipsPopover() = default;

void TipsPopover::placeBelowAnchor()
{
    // Must come first, as the centring and the clamping below use width() and height().
    adjustSize();
    if (!m_anchor)
        return;
    const QPoint below = m_anchor->mapToGlobal(QPoint(m_anchor->width() / 2, m_anchor->height() + anchorGap));
    QPoint origin(below.x() - width() / 2, below.y());
    if (const QScreen* screen = m_anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // With a screen from 0 to 1919 and a popover 300 wide, x stays within 0 to 1619. For a
        // popover wider than the screen, std::max keeps the upper bound from dropping below the
        // lower one, which std::clamp requires, and x becomes the left edge.
        origin.setX(std::clamp(origin.x(), available.left(), std::max(available.left(), available.right() - width())));
        origin.setY(std::clamp(origin.y(), available.top(), std::max(available.top(), available.bottom() - height())));
    }
    move(origin);
}

void TipsPopover::mousePressEvent(QMouseEvent* event)
{
    // Qt can replay the press that closes a popup to the widget beneath. On the anchor that would
    // begin a new click, whose release opens the tip again.
    const QPoint global = event->globalPosition().toPoint();
    if (!rect().contains(event->position().toPoint()) && m_anchor
        && QRect(m_anchor->mapToGlobal(QPoint()), m_anchor->size()).contains(global))
        setAttribute(Qt::WA_NoMouseReplay);
    QFrame::mousePressEvent(event);
}

void TipsPopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit closed();
}
