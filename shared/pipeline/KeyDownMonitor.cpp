// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/KeyDownMonitor.h"

#include <QCoreApplication>
#include <QKeyEvent>

// Filters the application's events and offers key presses to a handler, from construction until
// destruction.
KeyDownMonitor::KeyDownMonitor(Handler handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

KeyDownMonitor::~KeyDownMonitor()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool KeyDownMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // One press reaches the filter again for each widget it is forwarded to; only the window's
    // counts. An empty handler lets it pass.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType() || !m_handler)
        return false;
    return m_handler(static_cast<QKeyEvent*>(event)) == nullptr;
}
