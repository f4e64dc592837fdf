// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelativeTimeText.h"

#include <array>

#include <QLocale>

#include "foundation/text/DateFormatting.h"

namespace
{

struct Step {
    CalendarComponent component;
    qint64 divisor; // days per week; 1 otherwise
    const char* singular;
    const char* plural;
};

constexpr std::array<Step, 7> steps = { {
    { CalendarComponent::year, 1, "year", "years" },
    { CalendarComponent::month, 1, "month", "months" },
    { CalendarComponent::day, 7, "week", "weeks" },
    { CalendarComponent::day, 1, "day", "days" },
    { CalendarComponent::hour, 1, "hour", "hours" },
    { CalendarComponent::minute, 1, "minute", "minutes" },
    { CalendarComponent::second, 1, "second", "seconds" },
} };

} // namespace

namespace RelativeTimeText
{

QString phrase(const QDateTime& date, const QDateTime& now)
{
    qint64 count = 0;
    const Step* unit = &steps.back();
    for (const Step& step : steps) {
        count = DateExt::fullDistance(now, date, step.component).value_or(0) / step.divisor;
        if (count != 0) {
            unit = &step;
            break;
        }
    }
    const qint64 magnitude = count < 0 ? -count : count;
    const QString amount
        = QLocale().toString(magnitude) + u' ' + QLatin1String(magnitude == 1 ? unit->singular : unit->plural);
    return count < 0 ? amount + QStringLiteral(" ago") : QStringLiteral("in ") + amount;
}

} // namespace RelativeTimeText
