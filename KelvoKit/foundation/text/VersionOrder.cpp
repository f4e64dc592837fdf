// SPDX-License-Identifier: GPL-3.0-or-later
#include "VersionOrder.h"

#include <QStringList>

namespace
{

struct Component {
    QStringView digits; // without leading zeros
    QStringView rest;
};

Component split(QStringView text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
        ++end;
    qsizetype start = 0;
    while (start < end && text[start] == QLatin1Char('0'))
        ++start;
    return { text.mid(start, end - start), text.mid(end) };
}

std::strong_ordering compareComponents(QStringView a, QStringView b)
{
    const Component x = split(a);
    const Component y = split(b);
    // Numbers of any length: the longer digit run is the larger number.
    if (const auto order = x.digits.size() <=> y.digits.size(); order != 0)
        return order;
    if (const int order = x.digits.compare(y.digits); order != 0)
        return order <=> 0;
    return x.rest.compare(y.rest) <=> 0;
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
