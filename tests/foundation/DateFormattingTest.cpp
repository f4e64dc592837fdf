// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <QLocale>
#include <QRegularExpression>

#include "foundation/text/DateFormatting.h"
#include "foundation/text/DateKit.h"
#include "foundation/text/RelativeTimeText.h"

namespace
{

// A fixed locale and a time zone with summer time (UTC+1, UTC+2 from the
// last Sunday of March).
class DateFormatting : public ::testing::Test
{
protected:
    // Each test starts from the same zone and locale, because the expected texts hold Berlin
    // wall-clock times and US English wording such as "1,500 years ago".
    void SetUp() override
    {
        qputenv("TZ", "Europe/Berlin");
        // The C library may keep the zone it read earlier, so it is made to read TZ again before a
        // test converts a time.
        tzset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // The default locale belongs to the whole process, so it is set back to C for the tests that
    // run after these.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// Builds a wall-clock time in the zone that SetUp chose. It must be called inside a test body,
// after SetUp, or the zone of the machine would decide which instant it means.
QDateTime local(int y, int mo, int d, int h, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

} // namespace

TEST_F(DateFormatting, PatternsInTheLocalTimeZone)
{
    // March 5 is before the change to summer time, so UTC+1 applies: 07:08:09 UTC shows as 08:08.
    // The patterns cut the seconds off.
    const QDateTime winter(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC);
    EXPECT_EQ(DateExt::formatTimeStringShow(winter), QStringLiteral("2024-03-05 08:08"));
    EXPECT_EQ(DateExt::formatTimeStringShowNoYear(winter), QStringLiteral("03-05 08:08"));
    // In July UTC+2 applies, so 23:30 UTC is 01:30 of the next day, and the date has to move along
    // with the hour.
    const QDateTime summer(QDate(2024, 7, 1), QTime(23, 30), Qt::UTC);
    EXPECT_EQ(DateExt::formatTimeStringShow(summer), QStringLiteral("2024-07-02 01:30"));
}

TEST_F(DateFormatting, ComponentDistances)
{
    const QDateTime march1 = local(2024, 3, 1, 10);
    const QDateTime jan31 = local(2024, 1, 31, 12);
    // distance subtracts a single calendar field of the second date from that of the first and
    // ignores the other fields. For the day this is 1 - 31 = -30, for the month 3 - 1 = 2, and for
    // the hour 10 - 12 = -2. It is not the time that lies between the dates.
    EXPECT_EQ(DateExt::distance(march1, jan31, CalendarComponent::day), -30);
    EXPECT_EQ(DateExt::distance(march1, jan31, CalendarComponent::month), 2);
    EXPECT_EQ(DateExt::distance(march1, jan31, CalendarComponent::year), 0);
    EXPECT_EQ(DateExt::distance(march1, jan31, CalendarComponent::hour), -2);
    EXPECT_EQ(DateExt::distance(march1, jan31, CalendarComponent::weekday), 2); // Friday 6, Wednesday 4

    // fullDistance counts whole units from the first date to the second, cut toward zero and
    // negative when going back. January 15 to March 14 is one full month, and a day later it is
    // two. A weekday is no length of time, so that unit gives no value.
    const struct {
        QDateTime from;
        QDateTime to;
        CalendarComponent unit;
        std::optional<qint64> expected;
    } cases[] = {
        { local(2024, 1, 15, 9), local(2024, 3, 14, 9), CalendarComponent::month, 1 },
        { local(2024, 1, 15, 9), local(2024, 3, 15, 9), CalendarComponent::month, 2 },
        { local(2024, 3, 15, 9), local(2024, 1, 15, 9), CalendarComponent::month, -2 },
        { local(2020, 6, 1, 0), local(2024, 5, 31, 23), CalendarComponent::year, 3 },
        { local(2020, 6, 1, 0), local(2024, 6, 1, 0), CalendarComponent::year, 4 },
        // The night of the change to summer time has 23 hours: one day.
        { local(2024, 3, 30, 12), local(2024, 3, 31, 12), CalendarComponent::day, 1 },
        { local(2024, 3, 30, 12), local(2024, 3, 31, 12), CalendarComponent::hour, 23 },
        { local(2024, 3, 31, 12), local(2024, 3, 30, 13), CalendarComponent::day, 0 },
        { local(2024, 3, 1, 0), local(2024, 3, 15, 0), CalendarComponent::weekOfYear, 2 },
        { local(2024, 3, 1, 0, 0, 30), local(2024, 3, 1, 0, 0, 0), CalendarComponent::second, -30 },
        { local(2024, 3, 1, 0), local(2024, 3, 2, 0), CalendarComponent::weekday, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " -> " + c.to.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(DateExt::fullDistance(c.from, c.to, c.unit), c.expected);
    }
}

TEST_F(DateFormatting, RelativePhrases)
{
    // A fixed reference keeps the phrases stable. The largest unit that fits at least once is
    // named and the rest is cut off: 90 seconds give "1 minute", 400 days give "1 year", and 2
    // months with 3 days give "2 months".
    const QDateTime now = local(2024, 6, 15, 12);
    const struct {
        QDateTime date;
        const char* expected;
    } cases[] = {
        { now, "in 0 seconds" },
        { now.addSecs(45), "in 45 seconds" },
        { now.addSecs(-90), "1 minute ago" },
        { now.addSecs(-2 * 3600), "2 hours ago" },
        { now.addDays(-1), "1 day ago" },
        { now.addDays(3), "in 3 days" },
        { now.addDays(-14), "2 weeks ago" },
        { now.addMonths(2).addDays(3), "in 2 months" },
        { now.addDays(-400), "1 year ago" },
        { now.addYears(-1500), "1,500 years ago" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(RelativeTimeText::phrase(c.date, now).toStdString(), c.expected);
    }
    // timeAgoDisplay is given no reference time and measures against the present. The offset is
    // one second beyond two hours, so the short time that passes during the call leaves the phrase
    // at "2 hours ago".
    EXPECT_EQ(DateExt::timeAgoDisplay(QDateTime::currentDateTime().addSecs(-7201)), QStringLiteral("2 hours ago"));
}

TEST_F(DateFormatting, DateKitPatternsAndDayTests)
{
    // The texts are made from the running clock, so the moments before and after bracket them. A
    // second that ticks over in between makes a text match one bracket and not the other.
    const QDateTime before = QDateTime::currentDateTime();
    const struct {
        QString text;
        const char* shape;
        const char* pattern;
    } cases[] = {
        { DateKit::getTimeString(), "^\\d{8}-\\d{6}$", "yyyyMMdd-HHmmss" },
        { DateKit::getHourStringShort(), "^\\d\\d:\\d\\d:\\d\\d$", "HH:mm:ss" },
        { DateKit::getTimeStringShort(), "^\\d{4}-\\d{6}$", "MMdd-HHmmss" },
        { DateKit::getTimeString2(), "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$", "yyyy-MM-dd HH:mm:ss" },
        { DateKit::getTimeString3(), "^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$", "dd.MM.yyyy HH:mm" },
        { DateKit::getDateString(), "^\\d{8}$", "yyyyMMdd" },
        { DateKit::getDateString2(), "^\\d{4}-\\d\\d-\\d\\d$", "yyyy-MM-dd" },
    };
    const QDateTime after = QDateTime::currentDateTime();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The shape is checked apart from the value, so digit counts and separators are fixed
        // without relying on the pattern that builds the expected text.
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.shape)).match(c.text).hasMatch()) << c.text.toStdString();
        const QString pattern = QString::fromLatin1(c.pattern);
        EXPECT_TRUE(c.text == before.toString(pattern) || c.text == after.toString(pattern)) << c.text.toStdString();
    }

    // The tests ask whether the present lies after or before the given date: it is after yesterday
    // and before tomorrow. A day's distance on either side leaves the result independent of the
    // time of day.
    const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    EXPECT_TRUE(DateKit::isGoodDateAfter(yesterday));
    EXPECT_FALSE(DateKit::isGoodDateAfter(tomorrow));
    EXPECT_FALSE(DateKit::isGoodDateBefore(yesterday));
    EXPECT_TRUE(DateKit::isGoodDateBefore(tomorrow));
    // Text that is no ISO date answers false to both questions, so a false from one must not be
    // read as a true from the other. "2024-13-45" has the right form but names no real day.
    for (const char* bad : { "", "2024-13-45", "15.06.2024", "soon" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DateKit::isGoodDateAfter(QString::fromLatin1(bad)));
        EXPECT_FALSE(DateKit::isGoodDateBefore(QString::fromLatin1(bad)));
    }
}
