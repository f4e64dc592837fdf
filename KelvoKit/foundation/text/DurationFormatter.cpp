// SPDX-License-Identifier: GPL-3.0-or-later
#include "DurationFormatter.h"

#include <array>
#include <cmath>

#include <QLocale>
#include <QStringList>

#include "foundation/text/DurationWords.h"
#include "foundation/text/FormatLanguage.h"
#include "foundation/text/PluralRules.h"
#include "foundation/text/SpelledNumber.h"

namespace
{

// Turns a count of seconds into clock-like or worded text. string works on the whole-second
// magnitude, splits it once and hands the parts to positional or named; the sign goes on last, so
// both see non-negative values. named takes the words of the default locale's language and joins
// one unitText result per unit shown. unitText picks the pattern by style, while the digits, the
// plural category and the spelled words all come from the same value.
QString unitText(qint64 value, const DurationWords::Unit& unit, UnitsStyle style, const QString& language)
{
    const QLocale locale;
    const QString number = locale.toString(value);
    const auto form = [&](const char* pattern) { return QString::fromUtf8(pattern).arg(number); };
    const PluralCategory category = PluralRules::category(language, static_cast<quint64>(value));
    switch (style) {
    case UnitsStyle::abbreviated:
        return form(unit.abbreviated);
    case UnitsStyle::brief:
        return form(unit.brief);
    case UnitsStyle::short_:
        return form(unit.shortForm);
    case UnitsStyle::spellOut: {
        const QString words = SpelledNumber::spell(language, value, unit.agreement);
        // A null other form marks a unit without spelled forms of its own, which then uses the
        // full ones.
        const bool ownForms = unit.spelled.other != nullptr;
        return (ownForms ? unit.spelled : unit.full).format(category, words);
    }
    // string sends positional text elsewhere, so this case only completes the switch.
    case UnitsStyle::full:
    case UnitsStyle::positional:
        break;
    }
    return unit.full.format(category, number);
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
    // The cast below is undefined for values that do not fit, so they must be turned away first.
    if (!std::isfinite(seconds) || std::fabs(seconds) >= 0x1p63)
        return std::nullopt;
    const auto total = static_cast<qint64>(std::fabs(seconds));
    const bool split = m_units == Units::hoursMinutesSeconds;
    // 3725.5 seconds cut to 3725 give 1 hour, 125 / 60 = 2 minutes and 5 seconds.
    const qint64 hours = split ? total / 3600 : 0;
    const qint64 minutes = split ? total % 3600 / 60 : 0;
    const qint64 rest = split ? total % 60 : total;
    const QString text
        = m_style == UnitsStyle::positional ? positional(hours, minutes, rest) : named(hours, minutes, rest);
    // The sign depends on the cut total: -0.5 cuts to 0 and gets no minus.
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
    const QString language = FormatLanguage::current();
    const DurationWords::Language& words = DurationWords::of(language);
    const bool pad = m_zeros == Zeros::pad;
    QStringList parts;
    if (m_units == Units::hoursMinutesSeconds) {
        if (hours > 0 || pad)
            parts.append(unitText(hours, words.units[0], m_style, language));
        if (minutes > 0 || pad)
            parts.append(unitText(minutes, words.units[1], m_style, language));
    }
    // The empty check keeps a zero duration from giving no text; 3600 seconds already have their
    // hour and skip this unit.
    if (seconds > 0 || pad || parts.isEmpty())
        parts.append(unitText(seconds, words.units[2], m_style, language));
    const bool compact = m_style == UnitsStyle::abbreviated || m_style == UnitsStyle::brief;
    return parts.join(QString::fromUtf8(compact ? words.compactSeparator : words.listSeparator));
}
