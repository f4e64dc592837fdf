// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelativeTimeText.h"

#include <array>

#include <QLocale>

#include "foundation/text/DateFormatting.h"
#include "foundation/text/FormatLanguage.h"
#include "foundation/text/PluralRules.h"
#include "foundation/text/RelativeTimeWords.h"

namespace
{

// Turns the gap between two moments into one phrase such as "in 3 days". The steps are tried from
// the largest unit down, and the first non-zero count fixes the unit; its sign then picks past or
// future words, and its size the plural form and digits. The order of the steps must match the
// word table, as one index serves both.
struct Step {
    CalendarComponent component;
    qint64 divisor; // days per week; 1 otherwise
};

// In the order of RelativeTimeWords::Units.
constexpr std::array<Step, 7> steps = { {
    { CalendarComponent::year, 1 },
    { CalendarComponent::month, 1 },
    { CalendarComponent::day, 7 },
    { CalendarComponent::day, 1 },
    { CalendarComponent::hour, 1 },
    { CalendarComponent::minute, 1 },
    { CalendarComponent::second, 1 },
} };

} // namespace

namespace RelativeTimeText
{

QString phrase(const QDateTime& date, const QDateTime& now) { return phrase(date, now, QLocale()); }

QString phrase(const QDateTime& date, const QDateTime& now, const QLocale& locale)
{
    qint64 count = 0;
    // Stays on seconds when every count is 0; a zero count takes the future words.
    size_t unit = steps.size() - 1;
    for (size_t i = 0; i < steps.size(); ++i) {
        // Division truncates toward zero: 13 days make 1 week, while -6 days make 0 and fall
        // through to the day step. A missing distance also counts as 0.
        count = DateExt::fullDistance(now, date, steps[i].component).value_or(0) / steps[i].divisor;
        if (count != 0) {
            unit = i;
            break;
        }
    }
    const QString language = FormatLanguage::of(locale);
    const RelativeTimeWords::Unit& words = RelativeTimeWords::of(language)[unit];
    const quint64 magnitude = count < 0 ? 0 - static_cast<quint64>(count) : static_cast<quint64>(count);
    const PluralCategory category = PluralRules::category(language, magnitude);
    const QString number = locale.toString(magnitude);
    return count < 0 ? words.past.format(category, number) : words.future.format(category, number);
}

} // namespace RelativeTimeText
