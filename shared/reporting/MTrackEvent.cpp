// SPDX-License-Identifier: GPL-3.0-or-later
#include "MTrackEvent.h"

// Maps each event case to the text it is sent under; the two update names are put together from
// updateFrameworkName, giving "Appcast Success" and "Appcast Fail".
QString MTrackEvent::name() const
{
    switch (m_case) {
    case sessionStart:
        return QStringLiteral("Session Start");
    case quickActionStart:
        return QStringLiteral("Quick Action Start");
    case taskFinished:
        return QStringLiteral("Task Finished");
    case viewTavelinApps:
        return QStringLiteral("View Tavelin Apps");
    case rateRequest:
        return QStringLiteral("Rate Request");
    case updateSuccess:
        return QLatin1StringView(updateFrameworkName) + QStringLiteral(" Success");
    case updateFail:
        return QLatin1StringView(updateFrameworkName) + QStringLiteral(" Fail");
    }
    // Reached only by a value outside the enumerators, such as 5 made by a cast.
    return QString();
}
