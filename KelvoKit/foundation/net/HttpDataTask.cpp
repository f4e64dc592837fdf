// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpDataTask.h"

#include <QNetworkReply>

#include "foundation/system/MainQueue.h"

// Cancelling sets a flag at once on the calling thread and queues the abort for the main thread,
// where the reply may be touched. Before attach() there is no reply to abort, and the flag alone
// carries the request.
void HttpDataTask::cancel()
{
    if (m_finished.load() || m_cancelled.exchange(true))
        return;
    // The weak pointer lets the task go while the abort is still queued.
    MainQueue::async([weak = weak_from_this()] {
        const auto task = weak.lock();
        if (task && task->m_reply)
            task->m_reply->abort();
    });
}

void HttpDataTask::attach(QNetworkReply* reply) { m_reply = reply; }
