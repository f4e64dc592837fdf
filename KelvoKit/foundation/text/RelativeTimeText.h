// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace RelativeTimeText
{

// The date relative to now in the largest unit with a whole non-zero count,
// in the words and numbers of the default locale's language
// (FormatLanguage): "in 1 year", "3 months ago", "2 weeks ago", "in 4 days",
// "1 hour ago", "in 0 seconds"; "vor 2 Stunden", "2 godziny temu".
QString phrase(const QDateTime& date, const QDateTime& now);
// The same in the language and numbers of locale.
QString phrase(const QDateTime& date, const QDateTime& now, const QLocale& locale);

} // namespace RelativeTimeText
