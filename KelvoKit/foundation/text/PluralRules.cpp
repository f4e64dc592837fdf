// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluralRules.h"

#include <QStringList>

// Sorts a whole number into a plural category by language and picks the phrase form for that
// category. A caller first asks category() with the unsigned count, then passes the result to
// format() with the number already written as text, so digits and grouping are the caller's
// choice. No state changes between calls.
QString PluralForms::format(PluralCategory category, const QString& number) const
{
    const char* chosen = nullptr;
    switch (category) {
    case PluralCategory::one:
        chosen = one;
        break;
    case PluralCategory::few:
        chosen = few;
        break;
    case PluralCategory::many:
        chosen = many;
        break;
    case PluralCategory::other:
        break;
    }
    const QString form = QString::fromUtf8(chosen != nullptr ? chosen : other);
    // The test keeps arg() from running on a form without a marker, which Qt answers with a
    // runtime warning.
    return form.contains(QLatin1String("%1")) ? form.arg(number) : form;
}

namespace
{

// Polish: 1; 2-4, 22-24, ... but not 12-14; everything else.
PluralCategory polish(quint64 n)
{
    if (n == 1)
        return PluralCategory::one;
    const quint64 units = n % 10;
    const quint64 lastTwo = n % 100;
    // The last two digits decide the exception: 22 has lastTwo 22 and is few, while 112 has
    // lastTwo 12 and goes on to many, as do 0 and 21.
    if (units >= 2 && units <= 4 && (lastTwo < 12 || lastTwo > 14))
        return PluralCategory::few;
    return PluralCategory::many;
}

// Ukrainian: 1, 21, 31, ... but not 11; 2-4, 22-24, ... but not 12-14;
// everything else.
PluralCategory ukrainian(quint64 n)
{
    const quint64 units = n % 10;
    const quint64 lastTwo = n % 100;
    // Tests the ending, not the whole number, so 121 is one but 111 goes on to many.
    if (units == 1 && lastTwo != 11)
        return PluralCategory::one;
    if (units >= 2 && units <= 4 && (lastTwo < 12 || lastTwo > 14))
        return PluralCategory::few;
    return PluralCategory::many;
}

} // namespace

namespace PluralRules
{

PluralCategory category(const QString& language, quint64 count)
{
    // Languages whose nouns do not change with the number.
    static const QStringList invariable { QStringLiteral("zh-Hans"),
        QStringLiteral("zh-Hant"),
        QStringLiteral("ja"),
        QStringLiteral("ko"),
        QStringLiteral("th"),
        QStringLiteral("vi"),
        QStringLiteral("id") };
    if (language == QLatin1String("pl"))
        return polish(count);
    if (language == QLatin1String("uk"))
        return ukrainian(count);
    if (invariable.contains(language))
        return PluralCategory::other;
    if (language == QLatin1String("fr"))
        return count <= 1 ? PluralCategory::one : PluralCategory::other;
    return count == 1 ? PluralCategory::one : PluralCategory::other;
}

} // namespace PluralRules
