// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/MainThreadDeleter.h"

#include <memory>

#include <QCoreApplication>
#include <QObject>

#include "foundation/system/MainQueue.h"

void MainThreadDeleter::operator()(QObject* object) const
{
    if (!object)
        return;
    if (MainQueue::isMainThread() || !QCoreApplication::instance()) {
        delete object;
        return;
    }
    // The posted call owns the object: it is deleted when the call has run on
    // the main thread, or when an unrun call is discarded.
    MainQueue::async([owned = std::shared_ptr<QObject>(object)] {});
}
