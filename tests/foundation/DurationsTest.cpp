// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include <QLocale>

#include "foundation/text/NumberDurations.h"

namespace
{

// Turns numbers of seconds into clock texts and worded durations under a fixed US English locale.
// The locale matters for the unit names, the spelled-out numbers and the grouping comma. Fractions
// are cut rather than rounded, and input that is no finite number gives zero or an empty text.
class Durations : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST_F(Durations, ClockTexts)
{
    // The hours appear once there is a full hour, and they are not wrapped into days: 360000
    // seconds are 100 hours.
    const struct {
        qint64 seconds;
        const char* expected;
    } cases[] = {
        { 0, "00:00" },
        { 59, "00:59" },
        { 61, "01:01" },
        { 3599, "59:59" },
        { 3600, "01:00:00" },
        { 360000, "100:00:00" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(NumberExt::secondsToMinutesSecondsStr(c.seconds).toStdString(), c.expected);
    }
    EXPECT_EQ(NumberExt::secondsToHoursMinutesSeconds(3725), std::make_tuple(1LL, 2LL, 5LL));
    // For a negative input every part carries the sign, so the parts still add up: -3600 - 120 - 5
    // = -3725.
    EXPECT_EQ(NumberExt::secondsToHoursMinutesSeconds(-3725), std::make_tuple(-1LL, -2LL, -5LL));

    EXPECT_EQ(NumberExt::hourMinuteSecondMS(3725.5), QStringLiteral("1:02:05.500"));
    // The minutes are those within the hour. 3725.5 seconds hold 62 minutes, but the text shows 2
    // and leaves the hour out.
    EXPECT_EQ(NumberExt::minuteSecondMS(3725.5), QStringLiteral("2:05.500"));
    EXPECT_EQ(NumberExt::hourMinuteSecondMS(0.25), QStringLiteral("0:00:00.250"));
    // The fraction 0.0625 is 62.5 milliseconds, cut to 62. It is exact in binary, so no rounding
    // error blurs the result.
    EXPECT_EQ(NumberExt::millisecond(1.0625), 62);
    EXPECT_EQ(NumberExt::hour(std::nan("")), 0);
    EXPECT_DOUBLE_EQ(NumberExt::msToSeconds(1500), 1.5);
}

TEST_F(Durations, UnitStyles)
{
    // Parts that are zero are left out, as in "1h 5s", unless the whole is zero. The positional
    // style keeps the minutes, so 5 seconds read "0:05". A minus sign stands once, before the
    // first part, and hours are the largest unit.
    const struct {
        double seconds;
        UnitsStyle style;
        const char* expected;
    } cases[] = {
        { 3723, UnitsStyle::positional, "1:02:03" },
        { 3723, UnitsStyle::abbreviated, "1h 2m 3s" },
        { 3723, UnitsStyle::short_, "1 hr, 2 min, 3 sec" },
        { 3723, UnitsStyle::full, "1 hour, 2 minutes, 3 seconds" },
        { 3723, UnitsStyle::spellOut, "one hour, two minutes, three seconds" },
        { 3723, UnitsStyle::brief, "1hr 2min 3sec" },
        { 3600, UnitsStyle::full, "1 hour" },
        { 3605, UnitsStyle::abbreviated, "1h 5s" },
        { 0, UnitsStyle::abbreviated, "0s" },
        { 0, UnitsStyle::spellOut, "zero seconds" },
        { 65, UnitsStyle::positional, "1:05" },
        { 5, UnitsStyle::positional, "0:05" },
        { 59.9, UnitsStyle::abbreviated, "59s" },
        { -65, UnitsStyle::abbreviated, "-1m 5s" },
        { 4000.0 * 3600 + 21, UnitsStyle::full, "4,000 hours, 21 seconds" },
        { std::nan(""), UnitsStyle::full, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " / " + std::to_string(static_cast<int>(c.style)));
        EXPECT_EQ(NumberExt::asString(c.seconds, c.style).toStdString(), c.expected);
    }
    // Everything stays in seconds here, with no carry into minutes. The number is grouped as
    // "3,725s", but the positional style leaves the comma out.
    EXPECT_EQ(NumberExt::asSecString(3725, UnitsStyle::abbreviated), QStringLiteral("3,725s"));
    EXPECT_EQ(NumberExt::asSecString(3725.0F, UnitsStyle::positional), QStringLiteral("3725"));
    EXPECT_EQ(NumberExt::asSecString(1, UnitsStyle::full), QStringLiteral("1 second"));
    EXPECT_EQ(NumberExt::asSecString(1234, UnitsStyle::spellOut),
        QStringLiteral("one thousand two hundred thirty-four seconds"));
    EXPECT_EQ(NumberExt::asStringDurationTime(3723), QStringLiteral("1h 2m 3s"));
}

TEST_F(Durations, SharedPositionalFormatterPadsZeros)
{
    // Unlike the positional style above, this formatter shows hours, minutes and seconds every
    // time, so 65 seconds read "0:01:05".
    EXPECT_EQ(NumberExt::asPositionalTime(65), QStringLiteral("0:01:05"));
    EXPECT_EQ(NumberExt::asPositionalTime(0), QStringLiteral("0:00:00"));
    EXPECT_EQ(NumberExt::asPositionalTime(3725.9), QStringLiteral("1:02:05"));
    EXPECT_EQ(NumberExt::asPositionalTime(std::numeric_limits<double>::infinity()), QString());
    // Equal addresses show that each call returns the same formatter object, so a change made to
    // it would reach all its users.
    EXPECT_EQ(&NumberExt::DateComponents::formatter(), &NumberExt::DateComponents::formatter());
}
