// SPDX-License-Identifier: GPL-3.0-or-later
#include "VersionOrder.h"

#include <QStringList>

namespace
{

bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// The leading run of text that are all digits, or all not digits.
QStringView leadingRun(QStringView text)
{
    qsizetype end = 0;
    const bool digits = !text.isEmpty() && isAsciiDigit(text[0]);
    while (end < text.size() && isAsciiDigit(text[end]) == digits)
        ++end;
    return text.left(end);
}

// Numbers of any length: leading zeros do not count, the longer digit run
// is the larger number.
std::strong_ordering compareNumbers(QStringView a, QStringView b)
{
    while (!a.isEmpty() && a.front() == QLatin1Char('0'))
        a = a.mid(1);
    while (!b.isEmpty() && b.front() == QLatin1Char('0'))
        b = b.mid(1);
    if (const auto order = a.size() <=> b.size(); order != 0)
        return order;
    return a.compare(b) <=> 0;
}

// Two runs: numbers as numbers, other text as text, a number after text.
std::strong_ordering compareRun(QStringView x, QStringView y)
{
    const bool xDigits = isAsciiDigit(x.front());
    const bool yDigits = isAsciiDigit(y.front());
    if (xDigits && yDigits)
        return compareNumbers(x, y);
    if (xDigits != yDigits)
        return xDigits ? std::strong_ordering::greater : std::strong_ordering::less;
    return x.compare(y) <=> 0;
}

// Texts of digit and other runs, run by run: digits as numbers, the rest as
// text; a text that runs out first is the smaller ("beta" before "beta2",
// "beta9" before "beta10").
std::strong_ordering compareRuns(QStringView a, QStringView b)
{
    while (!a.isEmpty() && !b.isEmpty()) {
        const QStringView x = leadingRun(a);
        const QStringView y = leadingRun(b);
        if (const auto order = compareRun(x, y); order != 0)
            return order;
        a = a.mid(x.size());
        b = b.mid(y.size());
    }
    return a.size() <=> b.size();
}

// A component is a number and what follows it: "10", "0-beta", "2rc1". A
// text after the number marks a pre-release of that number, which comes
// before the number alone ("1.0-beta" before "1.0", "1.2rc" before "1.2").
std::strong_ordering compareComponents(QStringView a, QStringView b)
{
    const QStringView aNumber = isAsciiDigit(a.isEmpty() ? QChar() : a.front()) ? leadingRun(a) : QStringView();
    const QStringView bNumber = isAsciiDigit(b.isEmpty() ? QChar() : b.front()) ? leadingRun(b) : QStringView();
    if (const auto order = compareNumbers(aNumber, bNumber); order != 0)
        return order;
    const QStringView aRest = a.mid(aNumber.size());
    const QStringView bRest = b.mid(bNumber.size());
    if (aRest.isEmpty() != bRest.isEmpty())
        return aRest.isEmpty() ? std::strong_ordering::greater : std::strong_ordering::less;
    return compareRuns(aRest, bRest);
}

} // namespace

namespace VersionOrder
{

std::strong_ordering compare(const QString& a, const QString& b)
{
    const QList<QStringView> left = QStringView(a).split(QLatin1Char('.'));
    const QList<QStringView> right = QStringView(b).split(QLatin1Char('.'));
    const qsizetype count = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView x = i < left.size() ? left[i] : QStringView(u"0");
        const QStringView y = i < right.size() ? right[i] : QStringView(u"0");
        if (const auto order = compareComponents(x, y); order != 0)
            return order;
    }
    return std::strong_ordering::equal;
}

} // namespace VersionOrder
