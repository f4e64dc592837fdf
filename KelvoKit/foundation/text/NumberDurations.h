// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <tuple>

#include <QString>

#include "foundation/text/DurationFormatter.h"
#include "foundation/text/UnitsStyle.h"

// Durations and times of numbers. A double is a number of seconds; integers
// and floats convert to it where the text goes through a DurationFormatter.
// Callable from any thread.
namespace NumberExt
{

// Components of a duration, each cut toward zero and keeping the sign of
// seconds: hour = fmod(s / 3600, 3600), minute = fmod(s / 60, 60),
// second = fmod(s, 60), millisecond = fmod(s x 1000, 1000). Values that are
// not finite, or whose components leave the 64-bit range, give 0.
qint64 hour(double seconds);
qint64 minute(double seconds);
qint64 second(double seconds);
qint64 millisecond(double seconds);
// "1:02:05.500" for 3725.5
QString hourMinuteSecondMS(double seconds);
// "2:05.500" for 3725.5 (the hours are left out, not added to the minutes)
QString minuteSecondMS(double seconds);

// Milliseconds as seconds.
double msToSeconds(qint64 milliseconds);
// Hours, minutes and seconds, with truncating division.
std::tuple<qint64, qint64, qint64> secondsToHoursMinutesSeconds(qint64 seconds);
// "00:59", "59:59", then from 3600 seconds on "01:00:00", "100:00:00".
QString secondsToMinutesSecondsStr(qint64 seconds);

// The seconds in hours, minutes and seconds in the given style; "" when
// there is no text.
QString asString(double seconds, UnitsStyle style);
// The seconds as seconds alone in the given style.
QString asSecString(double seconds, UnitsStyle style);
// Hours, minutes and seconds abbreviated: "1h 2m 3s".
QString asStringDurationTime(double seconds);
// The shared positional formatter's text: "0:01:05".
QString asPositionalTime(double seconds);

struct DateComponents {
    // Hours to seconds, positional, zeros padded; created once, then only read.
    static const DurationFormatter& formatter();
};

} // namespace NumberExt
