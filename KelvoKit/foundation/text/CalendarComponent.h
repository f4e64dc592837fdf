// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A component of a date in a calendar.
enum class CalendarComponent {
    year,
    month,
    weekOfYear, // ISO week number; as a distance, whole weeks
    day,
    weekday, // 1 Sunday ... 7 Saturday
    hour,
    minute,
    second,
    nanosecond,
};
