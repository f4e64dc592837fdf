// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventHook.h"

#include <utility>

// Installs itself as an event filter on its parent and hands matching events to the action, then
// returns the base filter's false, so delivery continues.
EventHook::EventHook(QObject* host, QEvent::Type type, std::function<void(QEvent*)> action)
    : QObject(host)
    , m_type(type)
    , m_action(std::move(action))
{
    host->installEventFilter(this);
}

bool EventHook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == m_type && m_action)
        m_action(event);
    return QObject::eventFilter(watched, event);
}
