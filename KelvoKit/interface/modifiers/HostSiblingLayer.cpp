// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostSiblingLayer.h"

#include <QEvent>

// Keeps a layer beside its host by filtering the host's events. followParent() picks the parent,
// then followHost() sets geometry and stacking, and followVisibility() comes last, so the layer
// appears already in place. The event filter reruns only the steps an event calls for, then tells
// subclasses of resizes and paints through the virtual hooks.
HostSiblingLayer::HostSiblingLayer(QWidget* host, int margin)
    : QWidget(host)
    , m_host(host)
    , m_margin(margin)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    host->installEventFilter(this);
    connect(host, &QObject::destroyed, this, &QObject::deleteLater);
    followParent();
}

bool HostSiblingLayer::isBesideHost() const { return m_host && parentWidget() != m_host; }

QRect HostSiblingLayer::hostRect() const
{
    if (!m_host)
        return {};
    return QRect(QPoint(m_margin, m_margin), m_host->size());
}

void HostSiblingLayer::followParent()
{
    if (!m_host)
        return;
    QWidget* parent = m_host->isWindow() ? nullptr : m_host->parentWidget();
    QWidget* target = parent ? parent : m_host.data();
    // setParent() hides a widget, so it is called only for a real change, and followVisibility()
    // must run afterwards.
    if (parentWidget() != target)
        setParent(target);
    followHost();
    followVisibility();
}

void HostSiblingLayer::followHost()
{
    if (!isBesideHost())
        return;
    // A host at (50, 40) sized 100 by 20 with margin 5 puts the layer at (45, 35) sized 110 by 30.
    setGeometry(m_host->geometry().adjusted(-m_margin, -m_margin, m_margin, m_margin));
    stackUnder(m_host);
}

void HostSiblingLayer::followVisibility()
{
    // A host not shown yet is shown with its parent; its show event brings
    // the layer along.
    setVisible(isBesideHost() && m_host->isVisible());
}

bool HostSiblingLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host) {
        switch (event->type()) {
        case QEvent::ParentChange:
            followParent();
            break;
        case QEvent::Show:
            followHost();
            followVisibility();
            break;
        case QEvent::Hide:
            followVisibility();
            break;
        case QEvent::Move:
        case QEvent::ZOrderChange:
            followHost();
            break;
        case QEvent::Resize:
            followHost();
            hostResized();
            break;
        case QEvent::Paint:
            hostPainted();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
