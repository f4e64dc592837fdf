// SPDX-License-Identifier: GPL-3.0-or-later
#include "ThreadKit.h"

#include <QCoreApplication>

#include "foundation/system/MainQueue.h"

// Runs a callable on the application object's thread and waits for it; the direct call on the main
// thread is essential, because a blocking queued call to an object of the calling thread
// deadlocks.
void ThreadKit::syncBackgroundToMain(const std::function<void()>& work)
{
    if (!work)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || MainQueue::isMainThread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}
