// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QCalendar>
#include <QDateTime>
#include <QString>

#include "foundation/text/CalendarComponent.h"

// Date texts and calendar distances. Patterns apply in the user's current
// locale and time zone; components are read in local time. Callable from any
// thread.
namespace DateExt
{

// The date relative to now: "2 hours ago", "in 3 days", "in 0 seconds".
QString timeAgoDisplay(const QDateTime& date);
// "yyyy-MM-dd HH:mm"
QString formatTimeStringShow(const QDateTime& date);
// "MM-dd HH:mm"
QString formatTimeStringShowNoYear(const QDateTime& date);

// The calendar's value of one component of date minus that of other; the
// other components take no part (the 1st minus the 31st of any months is -30).
qint64 distance(
    const QDateTime& date, const QDateTime& other, CalendarComponent only, const QCalendar& calendar = QCalendar());
// The whole units of resultIn from date to other, positive when other is
// later; nothing for a component that is no duration (weekday).
std::optional<qint64> fullDistance(
    const QDateTime& date, const QDateTime& other, CalendarComponent resultIn, const QCalendar& calendar = QCalendar());

} // namespace DateExt
