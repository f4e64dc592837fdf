// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QObject;

// The deleter of the shared records that worker threads hold (rows, task
// records): whichever thread drops the last reference, the object is deleted
// on the main thread, where it lives and where its signals are connected.
// Dropped on a worker, the deletion is posted to the main queue; should the
// application object go before that post runs, the object is deleted when the
// queue is discarded. Without an application object it is deleted at once.
struct MainThreadDeleter {
    void operator()(QObject* object) const;
};
