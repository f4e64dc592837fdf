// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberDurations.h"

#include <cmath>

namespace
{

// Splits seconds into clock components and builds duration texts from them or through
// DurationFormatter. The component functions reduce with fmod and pass through cut, which makes
// them whole numbers; the MS texts print those components. The asString family builds a formatter
// per call, except asPositionalTime, which shares one.
qint64 cut(double value)
{
    // fmod of an infinity is NaN, so this also catches a product that overflowed.
    if (!std::isfinite(value) || std::fabs(value) >= 0x1p63)
        return 0;
    return static_cast<qint64>(value);
}

QString formatted(const DurationFormatter& formatter, double seconds)
{
    // The formatter gives nothing for values out of range; callers here get an empty text instead.
    return formatter.string(seconds).value_or(QString());
}

} // namespace

namespace NumberExt
{

// Hours wrap at 3600, so 3600 hours read as 0 again.
qint64 hour(double seconds) { return cut(std::fmod(seconds / 3600, 3600)); }

// 3725.5 / 60 is about 62.09, which leaves 2 after the whole hour is taken off.
qint64 minute(double seconds) { return cut(std::fmod(seconds / 60, 60)); }

qint64 second(double seconds) { return cut(std::fmod(seconds, 60)); }

qint64 millisecond(double seconds) { return cut(std::fmod(seconds * 1000, 1000)); }

QString hourMinuteSecondMS(double seconds)
{
    return QString::asprintf(
        "%lld:%02lld:%02lld.%03lld", hour(seconds), minute(seconds), second(seconds), millisecond(seconds));
}

QString minuteSecondMS(double seconds)
{
    return QString::asprintf("%lld:%02lld.%03lld", minute(seconds), second(seconds), millisecond(seconds));
}

double msToSeconds(qint64 milliseconds) { return static_cast<double>(milliseconds) / 1000.0; }

std::tuple<qint64, qint64, qint64> secondsToHoursMinutesSeconds(qint64 seconds)
{
    return { seconds / 3600, seconds % 3600 / 60, seconds % 3600 % 60 };
}

QString secondsToMinutesSecondsStr(qint64 seconds)
{
    const auto [h, m, s] = secondsToHoursMinutesSeconds(seconds);
    const auto two = [](qint64 value) { return QString::number(value).rightJustified(2, u'0'); };
    if (seconds < 3600)
        return two(m) + u':' + two(s);
    return two(h) + u':' + two(m) + u':' + two(s);
}

QString asString(double seconds, UnitsStyle style)
{
    return formatted(DurationFormatter(DurationFormatter::Units::hoursMinutesSeconds, style), seconds);
}

QString asSecString(double seconds, UnitsStyle style)
{
    return formatted(DurationFormatter(DurationFormatter::Units::seconds, style), seconds);
}

QString asStringDurationTime(double seconds) { return asString(seconds, UnitsStyle::abbreviated); }

QString asPositionalTime(double seconds) { return formatted(DateComponents::formatter(), seconds); }

const DurationFormatter& DateComponents::formatter()
{
    // Built on the first call, with later calls returning the same object.
    static const DurationFormatter shared(
        DurationFormatter::Units::hoursMinutesSeconds, UnitsStyle::positional, DurationFormatter::Zeros::pad);
    return shared;
}

} // namespace NumberExt
