// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

#include "foundation/text/UnitsStyle.h"

// Durations as text, in hours, minutes and seconds or in seconds alone.
//
// Whole seconds count (fractions are cut off). Positional text is "m:ss" or,
// from one hour on or when zeros are padded, "h:mm:ss". The other styles
// name each unit in the words and numbers of the default locale's language
// (FormatLanguage: "1 Std., 2 Min.", "2 godziny", "两小时"), leave out
// units that are zero (all of them shown when zeros are padded) and show
// "0" seconds for a zero duration. A negative duration starts with "-".
//
// Immutable after construction; a shared instance may be used from any
// thread.
class DurationFormatter final
{
public:
    // The unit sets, as their stored calendar-unit bits.
    enum class Units {
        hoursMinutesSeconds = 224,
        seconds = 128,
    };
    enum class Zeros {
        drop = 0,
        pad = 65536,
    };

    DurationFormatter(Units units, UnitsStyle style, Zeros zeros = Zeros::drop);

    // Nothing for a value that is not finite or beyond 2^63 seconds.
    std::optional<QString> string(double seconds) const;

private:
    QString positional(qint64 hours, qint64 minutes, qint64 seconds) const;
    QString named(qint64 hours, qint64 minutes, qint64 seconds) const;

    Units m_units;
    UnitsStyle m_style;
    Zeros m_zeros;
};
