// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RecordingAlertPresenter.h"

// Both kinds of alert go into m_shown under the mutex and get m_response; only the sheet flag and
// window differ.
int RecordingAlertPresenter::runModal(const AlertRequest& request)
{
    std::lock_guard lock(m_mutex);
    m_shown.push_back({ request, false, nullptr });
    return m_response;
}

void RecordingAlertPresenter::beginSheet(
    const AlertRequest& request, QWindow* window, std::function<void(int)> completion)
{
    int response = 0;
    {
        std::lock_guard lock(m_mutex);
        m_shown.push_back({ request, true, window });
        response = m_response;
    }
    // Called with the lock released: the mutex is not recursive, so a completion that calls
    // shown() would otherwise deadlock.
    if (completion)
        completion(response);
}

std::vector<RecordingAlertPresenter::Shown> RecordingAlertPresenter::shown() const
{
    std::lock_guard lock(m_mutex);
    return m_shown;
}
