// SPDX-License-Identifier: GPL-3.0-or-later
#include "MouseInsideModifier.h"

#include <utility>

#include <QEvent>
#include <QWidget>

// Turns a widget's Enter and Leave events into calls of a callback, by means of an event filter
// that consumes nothing.
MouseInsideModifier::MouseInsideModifier(QWidget* host, std::function<void(bool)> mouseIsInside)
    : QObject(host)
    , m_host(host)
    , m_mouseIsInside(std::move(mouseIsInside))
{
    host->setAttribute(Qt::WA_Hover);
    host->installEventFilter(this);
}

bool MouseInsideModifier::eventFilter(QObject* watched, QEvent* event)
{
    // Calls need not come in pairs: a Leave that arrives while the window is inactive is dropped,
    // just as an Enter is.
    if (watched == m_host && m_mouseIsInside && m_host->isActiveWindow()) {
        if (event->type() == QEvent::Enter) {
            m_mouseIsInside(true);
        } else if (event->type() == QEvent::Leave) {
            m_mouseIsInside(false);
        }
    }
    return QObject::eventFilter(watched, event);
}
