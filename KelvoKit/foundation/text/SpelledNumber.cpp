// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpelledNumber.h"

#include <array>

#include <QStringList>

namespace
{

constexpr std::array<const char*, 20> small = { "zero",
    "one",
    "two",
    "three",
    "four",
    "five",
    "six",
    "seven",
    "eight",
    "nine",
    "ten",
    "eleven",
    "twelve",
    "thirteen",
    "fourteen",
    "fifteen",
    "sixteen",
    "seventeen",
    "eighteen",
    "nineteen" };
constexpr std::array<const char*, 10> tens
    = { "", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety" };
constexpr std::array<const char*, 7> scales
    = { "", "thousand", "million", "billion", "trillion", "quadrillion", "quintillion" };

// 1 ... 999.
QString belowThousand(unsigned value)
{
    QString words;
    if (value >= 100) {
        words = QLatin1String(small[value / 100]) + QStringLiteral(" hundred");
        value %= 100;
        if (value == 0)
            return words;
        words += u' ';
    }
    if (value < 20)
        return words + QLatin1String(small[value]);
    words += QLatin1String(tens[value / 10]);
    if (value % 10 != 0)
        words += u'-' + QLatin1String(small[value % 10]);
    return words;
}

} // namespace

namespace SpelledNumber
{

QString english(qint64 value)
{
    if (value == 0)
        return QLatin1String(small[0]);
    quint64 rest = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    QStringList groups;
    for (size_t scale = 0; rest > 0; ++scale, rest /= 1000) {
        const auto group = static_cast<unsigned>(rest % 1000);
        if (group == 0)
            continue;
        QString words = belowThousand(group);
        if (scale > 0)
            words += u' ' + QLatin1String(scales[scale]);
        groups.prepend(words);
    }
    const QString words = groups.join(u' ');
    return value < 0 ? QStringLiteral("minus ") + words : words;
}

} // namespace SpelledNumber
