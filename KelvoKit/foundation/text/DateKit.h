// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The current moment in fixed patterns, in the user's current locale and
// time zone, and tests against a given day. Callable from any thread.
class DateKit final
{
public:
    DateKit() = delete;

    static QString getTimeString(); // "yyyyMMdd-HHmmss"
    static QString getHourStringShort(); // "HH:mm:ss"
    static QString getTimeStringShort(); // "MMdd-HHmmss"
    static QString getTimeString2(); // "yyyy-MM-dd HH:mm:ss"
    static QString getTimeString3(); // "dd.MM.yyyy HH:mm"
    static QString getDateString(); // "yyyyMMdd"
    static QString getDateString2(); // "yyyy-MM-dd"

    // Whether now is later than the start (00:00, local time) of the
    // "yyyy-MM-dd" day. False for a text that is no such day.
    static bool isGoodDateAfter(const QString& isoDate);
    // Whether now is earlier than the start of the day. False for a text
    // that is no such day.
    static bool isGoodDateBefore(const QString& isoDate);
};
