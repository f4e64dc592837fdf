// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateKit.h"

#include <optional>

#include <QDateTime>
#include <QLocale>

namespace
{

// Writes the current local time in fixed patterns and compares the current moment with the start
// of a given day. The text methods differ only in the pattern they hand to now(), which reads the
// clock at each call, so texts from two calls may belong to different seconds or days. Both tests
// get their day from startOfDay() and turn its empty result into false.
QString now(const QString& pattern) { return QLocale().toString(QDateTime::currentDateTime(), pattern); }

std::optional<QDateTime> startOfDay(const QString& isoDate)
{
    const QDate day = QDate::fromString(isoDate, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return std::nullopt;
    // The first moment that exists on that day, which is later than 00:00 where a daylight saving
    // change skips midnight.
    return day.startOfDay();
}

} // namespace

QString DateKit::getTimeString() { return now(QStringLiteral("yyyyMMdd-HHmmss")); }

QString DateKit::getHourStringShort() { return now(QStringLiteral("HH:mm:ss")); }

QString DateKit::getTimeStringShort() { return now(QStringLiteral("MMdd-HHmmss")); }

QString DateKit::getTimeString2() { return now(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString DateKit::getTimeString3() { return now(QStringLiteral("dd.MM.yyyy HH:mm")); }

QString DateKit::getDateString() { return now(QStringLiteral("yyyyMMdd")); }

QString DateKit::getDateString2() { return now(QStringLiteral("yyyy-MM-dd")); }

bool DateKit::isGoodDateAfter(const QString& isoDate)
{
    const auto start = startOfDay(isoDate);
    // Both tests compare strictly, so at the exact start of the day each is false. One being false
    // therefore does not make the other true.
    return start && QDateTime::currentDateTime() > *start;
}

bool DateKit::isGoodDateBefore(const QString& isoDate)
{
    const auto start = startOfDay(isoDate);
    return start && QDateTime::currentDateTime() < *start;
}
