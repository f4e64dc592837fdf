// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessActivity.h"

#include <QLoggingCategory>

namespace
{

// Logs the beginning and the end of an activity under one category.
Q_LOGGING_CATEGORY(activityLog, "lumvane.activity")

} // namespace

ProcessActivity::ProcessActivity(std::uint64_t options, QString reason)
    : m_options(options)
    , m_reason(std::move(reason))
{
    qCDebug(activityLog).noquote() << "activity began:" << m_reason;
}

void ProcessActivity::end()
{
    // exchange returns the old flag, so of several concurrent calls only one logs.
    if (!m_ended.exchange(true))
        qCDebug(activityLog).noquote() << "activity ended:" << m_reason;
}
