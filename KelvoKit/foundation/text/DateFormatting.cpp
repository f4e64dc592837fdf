// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateFormatting.h"

#include <QLocale>

#include "foundation/text/RelativeTimeText.h"

namespace
{

// Formats dates and measures between them in two ways. distance() subtracts a single calendar
// field, while fullDistance() counts whole elapsed units. The latter divides milliseconds for
// hours and smaller units, but lets wholeUnits() step along the calendar for days, weeks, months
// and years, whose lengths vary. Both convert their dates to local time first.
constexpr qint64 msPerDay = 86400000;

// Keeps the clock time, so a day across a daylight saving change counts as one although it lasts
// 23 or 25 hours. The result is in local time, as fullDistance() has made the start.
QDateTime onDay(const QDateTime& start, const QDate& day) { return QDateTime(day, start.time()); }

// The largest n (toward to) with add(from, n) not past to.
template <typename Add> qint64 wholeUnits(const QDateTime& from, const QDateTime& to, double approxMs, Add add)
{
    // The average unit length gives only an estimate, which the loops below correct with real
    // calendar steps. From 1 January to 1 March of a common year, 59 days / 30.44 is cut to 1, and
    // the forward loop raises it to 2.
    qint64 n = static_cast<qint64>(static_cast<double>(from.msecsTo(to)) / approxMs);
    if (to >= from) {
        while (n > 0 && add(from, n) > to)
            --n;
        while (add(from, n + 1) <= to)
            ++n;
    } else {
        // The mirror image for an earlier end, so the count is cut toward zero here too: from 10
        // March back to 9 February is -1 month, since 10 February is not yet past the end.
        while (n < 0 && add(from, n) < to)
            ++n;
        while (add(from, n - 1) >= to)
            --n;
    }
    return n;
}

qint64 componentValue(const QDateTime& dateTime, CalendarComponent component, const QCalendar& calendar)
{
    const QDateTime local = dateTime.toLocalTime();
    const QDate day = local.date();
    switch (component) {
    case CalendarComponent::year:
        return day.year(calendar);
    case CalendarComponent::month:
        return day.month(calendar);
    case CalendarComponent::weekOfYear:
        return day.weekNumber();
    case CalendarComponent::day:
        return day.day(calendar);
    case CalendarComponent::weekday:
        // Qt counts Monday as 1 and Sunday as 7. The remainder moves Sunday to 1 (7 % 7 + 1) and
        // Saturday to 7 (6 % 7 + 1).
        return day.dayOfWeek(calendar) % 7 + 1;
    case CalendarComponent::hour:
        return local.time().hour();
    case CalendarComponent::minute:
        return local.time().minute();
    case CalendarComponent::second:
        return local.time().second();
    case CalendarComponent::nanosecond:
        // QTime holds no more than milliseconds, so the result is a multiple of 1000000.
        return qint64(local.time().msec()) * 1000000;
    }
    return 0;
}

} // namespace

namespace DateExt
{

QString timeAgoDisplay(const QDateTime& date) { return RelativeTimeText::phrase(date, QDateTime::currentDateTime()); }

QString formatTimeStringShow(const QDateTime& date)
{
    return QLocale().toString(date.toLocalTime(), QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString formatTimeStringShowNoYear(const QDateTime& date)
{
    return QLocale().toString(date.toLocalTime(), QStringLiteral("MM-dd HH:mm"));
}

// The sign runs opposite to fullDistance(): with 5 May as date and 3 May as other, the day
// component gives 2 here and -2 there.
qint64 distance(const QDateTime& date, const QDateTime& other, CalendarComponent only, const QCalendar& calendar)
{
    return componentValue(date, only, calendar) - componentValue(other, only, calendar);
}

std::optional<qint64> fullDistance(
    const QDateTime& date, const QDateTime& other, CalendarComponent resultIn, const QCalendar& calendar)
{
    const QDateTime from = date.toLocalTime();
    const QDateTime to = other.toLocalTime();
    // addMonths() falls back to the last day of a shorter month, so 31 January to 28 February of a
    // common year counts as a whole month.
    const auto addMonths = [&calendar](const QDateTime& start, qint64 n) {
        return onDay(start, start.date().addMonths(static_cast<int>(n), calendar));
    };
    const auto addDays = [](const QDateTime& start, qint64 n) { return onDay(start, start.date().addDays(n)); };
    const qint64 ms = from.msecsTo(to);
    switch (resultIn) {
    case CalendarComponent::year:
        return wholeUnits(
            from, to, 365.2425 * msPerDay, [&](const QDateTime& start, qint64 n) { return addMonths(start, n * 12); });
    case CalendarComponent::month:
        return wholeUnits(from, to, 30.436875 * msPerDay, addMonths);
    case CalendarComponent::weekOfYear:
        // Whole days are counted first and the division cuts toward zero: 20 days give 2 weeks,
        // -20 give -2.
        return wholeUnits(from, to, msPerDay, addDays) / 7;
    case CalendarComponent::day:
        return wholeUnits(from, to, msPerDay, addDays);
    case CalendarComponent::hour:
        // Integer division drops the part unit in either direction: 90 minutes give 1 hour, -90
        // give -1.
        return ms / 3600000;
    case CalendarComponent::minute:
        return ms / 60000;
    case CalendarComponent::second:
        return ms / 1000;
    case CalendarComponent::nanosecond:
        return ms * 1000000;
    case CalendarComponent::weekday:
        break;
    }
    return std::nullopt;
}

} // namespace DateExt
