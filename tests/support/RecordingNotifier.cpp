// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RecordingNotifier.h"

#include "foundation/system/MainQueue.h"

// Counts the request at once, but leaves the answer to a block on the main queue.
void RecordingNotifier::requestAuthorization(std::function<void(bool granted, const QString& error)> completion)
{
    ++m_authorizationRequests;
    // The answer is copied now, so a later setAnswer() changes only later requests, and the block
    // does not need this object.
    MainQueue::async([completion = std::move(completion), granted = m_granted, error = m_error] {
        if (completion)
            completion(granted, error);
    });
}

void RecordingNotifier::add(const NotificationRequest& request) { m_added.push_back(request); }
