// SPDX-License-Identifier: GPL-3.0-or-later
#include "DurationFormatter.h"

#include <array>
#include <cmath>

#include <QLocale>
#include <QStringList>

#include "foundation/text/SpelledNumber.h"

namespace
{

struct UnitNames {
    const char* abbreviated;
    const char* brief;
    const char* shortName;
    const char* singular;
    const char* plural;
};

constexpr UnitNames hourNames = { "h", "hr", "hr", "hour", "hours" };
constexpr UnitNames minuteNames = { "m", "min", "min", "minute", "minutes" };
constexpr UnitNames secondNames = { "s", "sec", "sec", "second", "seconds" };

QString unitText(qint64 value, const UnitNames& names, UnitsStyle style)
{
    const QString number = QLocale().toString(value);
    const auto word = [&](const char* name) { return QLatin1String(name); };
    switch (style) {
    case UnitsStyle::abbreviated:
        return number + word(names.abbreviated);
    case UnitsStyle::brief:
        return number + word(names.brief);
    case UnitsStyle::short_:
        return number + u' ' + word(names.shortName);
    case UnitsStyle::spellOut:
        return SpelledNumber::english(value) + u' ' + word(value == 1 ? names.singular : names.plural);
    case UnitsStyle::full:
    case UnitsStyle::positional:
        break;
    }
    return number + u' ' + word(value == 1 ? names.singular : names.plural);
}

QString twoDigits(qint64 value) { return QString::number(value).rightJustified(2, u'0'); }

} // namespace

DurationFormatter::DurationFormatter(Units units, UnitsStyle style, Zeros zeros)
    : m_units(units)
    , m_style(style)
    , m_zeros(zeros)
{
}

std::optional<QString> DurationFormatter::string(double seconds) const
{
    if (!std::isfinite(seconds) || std::fabs(seconds) >= 0x1p63)
        return std::nullopt;
    const auto total = static_cast<qint64>(std::fabs(seconds));
    const bool split = m_units == Units::hoursMinutesSeconds;
    const qint64 hours = split ? total / 3600 : 0;
    const qint64 minutes = split ? total % 3600 / 60 : 0;
    const qint64 rest = split ? total % 60 : total;
    const QString text
        = m_style == UnitsStyle::positional ? positional(hours, minutes, rest) : named(hours, minutes, rest);
    return total > 0 && seconds < 0 ? u'-' + text : text;
}

QString DurationFormatter::positional(qint64 hours, qint64 minutes, qint64 seconds) const
{
    if (m_units == Units::seconds)
        return QString::number(seconds);
    if (hours > 0 || m_zeros == Zeros::pad)
        return QString::number(hours) + u':' + twoDigits(minutes) + u':' + twoDigits(seconds);
    return QString::number(minutes) + u':' + twoDigits(seconds);
}

QString DurationFormatter::named(qint64 hours, qint64 minutes, qint64 seconds) const
{
    const bool pad = m_zeros == Zeros::pad;
    QStringList parts;
    if (m_units == Units::hoursMinutesSeconds) {
        if (hours > 0 || pad)
            parts.append(unitText(hours, hourNames, m_style));
        if (minutes > 0 || pad)
            parts.append(unitText(minutes, minuteNames, m_style));
    }
    if (seconds > 0 || pad || parts.isEmpty())
        parts.append(unitText(seconds, secondNames, m_style));
    const bool spaced = m_style == UnitsStyle::abbreviated || m_style == UnitsStyle::brief;
    return parts.join(spaced ? QStringLiteral(" ") : QStringLiteral(", "));
}
