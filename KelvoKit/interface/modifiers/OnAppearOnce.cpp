// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnAppearOnce.h"

#include <utility>

#include <QEvent>
#include <QWidget>

// Watches a widget's Show events through an event filter and runs the stored callback on the
// first.
OnAppearOnce::OnAppearOnce(QWidget* host, std::function<void()> callback)
    : QObject(host)
    , m_callback(std::move(callback))
{
    host->installEventFilter(this);
}

bool OnAppearOnce::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Show && !m_performed) {
        // Set before the call, so a callback that hides and shows the host does not run again.
        m_performed = true;
        if (m_callback)
            m_callback();
    }
    return QObject::eventFilter(watched, event);
}
