// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The identifiers the system uses: random characters over the 36 characters
// "abcdefghijklmnopqrstuvwxyz1234567890", some behind a date stamp in the
// user's current locale, calendar and time zone. Callable from any thread.
class UIDKit final
{
public:
    UIDKit() = delete;

    static QString uuid(); // 10 characters: the rename suffix of a task's results
    static QString uuid20(); // 20 characters: the id of an image row
    static QString uuid30(); // 30 characters
    static QString datetime10(); // "yyyyMMddHHmmss-" and 10 characters
    static QString date10(); // "yyyyMMdd-" and 10 characters
    static QString datetimeUuid(); // "yyyyMMddHHmmss" alone
};
