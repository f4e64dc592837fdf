// SPDX-License-Identifier: GPL-3.0-or-later
#include "TipsOnClickModifier.h"

#include <utility>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/text/MText.h"
#include "foundation/text/TextKit.h"
#include "interface/widgets/DefaultAction.h"
#include "interface/widgets/MViewSysLineSpFixedWidth.h"
#include "interface/widgets/TextView.h"
#include "interface/modifiers/TipsPopover.h"

namespace
{

// Opens and closes a popover when a view is clicked. The event filter turns a press and release on
// the view into setShow, which creates or tears down a TipsPopover, filled by the stored builder,
// and emits isShowChanged. A popover that hides by itself reports back through onPopoverClosed, so
// m_isShow follows on that route too. For plain text, textTip serves as the builder's content.
constexpr int textTipPadding = 10;

QWidget* textTip(const QString& text, double maxWidth, double lineSpacing, bool copyButton)
{
    auto* tip = new QWidget;
    tip->setObjectName(QStringLiteral("textTip"));
    auto* stack = new QVBoxLayout(tip);
    stack->setContentsMargins(textTipPadding, textTipPadding, textTipPadding, textTipPadding);
    auto* label = ViewExt::sysMultiLinesFixedWidth(new TextView(text), maxWidth, lineSpacing);
    label->setObjectName(QStringLiteral("tipText"));
    stack->addWidget(label, 0, Qt::AlignLeading);
    if (copyButton) {
        auto* row = new QHBoxLayout;
        auto* copy = new QPushButton(MText::sysCopy());
        copy->setObjectName(QStringLiteral("tipCopyButton"));
        // The text is captured by value because the caller's string may be gone by the time of a
        // click.
        QObject::connect(copy, &QPushButton::clicked, copy, [text] { TextKit::pasteTextInQueue(text); });
        DefaultAction::attach(copy);
        row->addWidget(copy, 0, Qt::AlignCenter);
        stack->addLayout(row);
    }
    return tip;
}

} // namespace

TipsOnClickModifier::TipsOnClickModifier(QWidget* view, Content innerView)
    : QObject(view)
    , m_view(view)
    , m_innerView(std::move(innerView))
{
    view->setToolTip(MText::sysClickToViewDetails());
    view->installEventFilter(this);
}

TipsOnClickModifier::~TipsOnClickModifier()
{
    // The popover is a child of the view, not of the modifier, so it may still be there after this
    // object; its signals must not arrive here any more.
    if (m_popover)
        disconnect(m_popover, nullptr, this, nullptr);
}

TipsOnClickModifier* TipsOnClickModifier::apply(QWidget* view, Content innerView)
{
    return new TipsOnClickModifier(view, std::move(innerView));
}

void TipsOnClickModifier::setShow(bool show)
{
    // Also ends repeated requests without a second popover or a second signal.
    if (show == m_isShow)
        return;
    m_isShow = show;
    if (show) {
        m_popover = new TipsPopover(m_view, m_innerView ? m_innerView(*this) : new QWidget);
        connect(m_popover, &TipsPopover::closed, this, &TipsOnClickModifier::onPopoverClosed);
        m_popover->placeBelowAnchor();
        m_popover->show();
    } else if (m_popover) {
        TipsPopover* popover = m_popover;
        m_popover = nullptr;
        // Cut off before close(), which hides the popover and would otherwise send closed() back
        // into this method.
        disconnect(popover, nullptr, this, nullptr);
        popover->close();
        // Deletion has to wait: this may run inside the popover's own hideEvent, called through
        // closed().
        popover->deleteLater();
    }
    // Sent last, so a slot that asks for popover() already finds the new state.
    emit isShowChanged(m_isShow);
}

void TipsOnClickModifier::onPopoverClosed() { setShow(false); }

bool TipsOnClickModifier::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt delivers the second press of a quick pair as a double click; without this case its
        // release would not toggle the tip.
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                m_pressed = true;
            break;
        case QEvent::MouseButtonRelease: {
            // The exchange below clears the flag on a left release outside the view as well, so an
            // old press cannot pair with a later release.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Only a press that reached the view counts: one that closed
            // the popover ended there.
            if (mouse->button() == Qt::LeftButton && std::exchange(m_pressed, false)
                && m_view->rect().contains(mouse->position().toPoint()))
                setShow(!m_isShow);
            break;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace ViewExt
{

QWidget* tooltipOnClick(QWidget* view, TipsOnClickModifier::Content content)
{
    TipsOnClickModifier::apply(view, std::move(content));
    return view;
}

QWidget* tooltipOnClick(QWidget* view, const QString& text, double maxWidth, double lineSpacing, bool copyButton)
{
    // Values are captured because the builder runs again at each opening, long after this call has
    // returned.
    return tooltipOnClick(view, [text, maxWidth, lineSpacing, copyButton](TipsOnClickModifier&) {
        return textTip(text, maxWidth, lineSpacing, copyButton);
    });
}

} // namespace ViewExt
