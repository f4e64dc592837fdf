// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RecordingScreenSleepInhibitor.h"

// The reason is logged even when the request is refused.
std::optional<quint32> RecordingScreenSleepInhibitor::inhibit(const QString& reason)
{
    m_reasons.append(reason);
    if (m_refuse)
        return std::nullopt;
    return m_nextCookie++;
}
