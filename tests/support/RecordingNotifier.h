// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "foundation/system/Notifier.h"

// Records notifications and answers authorisation, later on the main thread,
// as set (granted unless set).
class RecordingNotifier final : public Notifier
{
public:
    void requestAuthorization(std::function<void(bool granted, const QString& error)> completion) override;
    void add(const NotificationRequest& request) override;

    const std::vector<NotificationRequest>& added() const { return m_added; }
    int authorizationRequests() const { return m_authorizationRequests; }
    void setAnswer(bool granted, const QString& error)
    {
        m_granted = granted;
        m_error = error;
    }

private:
    std::vector<NotificationRequest> m_added;
    int m_authorizationRequests = 0;
    bool m_granted = true;
    QString m_error;
};
