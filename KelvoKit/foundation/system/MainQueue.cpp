// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainQueue.h"

#include <QCoreApplication>
#include <QThread>

namespace MainQueue
{

// Queues work on the application object and compares threads against it. Without that object, or
// with an empty function, async does nothing.
void async(std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !fn)
        return;
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

bool isMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace MainQueue
